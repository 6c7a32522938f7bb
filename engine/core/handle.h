// Handles to scene objects and components that know when their target is gone.
//
// Every GameObject and Component owns a shared `Life` token. A `Ref<T>` keeps the
// token alive (not the target), so reading a Ref after its target was removed at the
// end of a frame yields nullptr instead of a dangling pointer.
#pragma once

#include <memory>

namespace sky {

struct Life {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::shared_ptr<Life> life) : target_(target), life_(std::move(life)) {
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
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace sky
