// Handles to scene objects and components that know when their target is gone.
//
// Every GameObject and Component owns a shared `Life` token. A `Ref<T>` keeps the
// token alive (not the target), so reading a Ref after its target was removed at the
// end of a frame yields nullptr instead of a dangling pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace sky {

struct Life {
  bool alive = true;
};

// One share of a Life token: counted like a shared pointer, but a single pointer wide
// (a crowd's components hold many Refs).
class LifeShare {
 public:
  LifeShare() = default;
  static LifeShare make() {
    LifeShare s;
    s.block_ = new Block;
    return s;
  }
  LifeShare(const LifeShare& o) : block_(o.block_) {
    if (block_) block_->shares.fetch_add(1, std::memory_order_relaxed);
  }
  LifeShare(LifeShare&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
  LifeShare& operator=(LifeShare o) noexcept {
    std::swap(block_, o.block_);
    return *this;
  }
  ~LifeShare() { reset(); }
  void reset() {
    if (block_ && block_->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    block_ = nullptr;
  }
  Life* get() const { return block_ ? &block_->life : nullptr; }
  Life* operator->() const { return get(); }
  explicit operator bool() const { return block_ != nullptr; }

 private:
  struct Block {
    Life life;
    std::atomic<uint32_t> shares{1};
  };
  Block* block_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, LifeShare life) : target_(target), life_(std::move(life)) {
    if (!target_) life_.reset();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : target_(other.rawTarget()), life_(other.life()) {}

  // The target, or nullptr once it has been removed.
  T* get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

  T* rawTarget() const { return target_; }
  const LifeShare& life() const { return life_; }

 private:
  T* target_ = nullptr;
  LifeShare life_;
};

}  // namespace sky
