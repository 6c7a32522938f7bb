// Baked files: what a content recipe renders to (a sound clip, a model's meshes), kept
// beside the recipe so that a level loads it instead of rendering it again.
//
// A baked file (native byte order; the game runs on little-endian machines only):
//   8-byte magic naming the kind, u64 input hash, u64 payload checksum, u64 payload size,
//   payload.
// The input hash covers everything the payload was made from (the recipe's text and the
// version of the code that renders it); a file made from other inputs is stale. A wrong
// magic, size or checksum makes it damaged. Either way the caller renders anew and writes
// the file again.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sky {

enum class BakeStatus { Read, Missing, Stale, Damaged };

inline constexpr uint64_t kFnvOffset = 1469598103934665603ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;
inline constexpr size_t kBakedHeaderSize = 8 + 3 * sizeof(uint64_t);

// FNV-1a, a byte at a time: for small inputs (recipe texts).
uint64_t fnv1a(uint64_t h, const void* data, size_t size);
// FNV-1a over whole 64-bit words in four interleaved lanes, folded: for megabytes.
uint64_t bakedChecksum(const char* data, size_t size);
// The input hash of a file baked from a recipe's text by `version` of the code that renders it.
uint64_t recipeInputHash(const char (&magic)[8], uint32_t version, std::string_view recipeText);
// ".../NAME.json" -> ".../NAME" + `extension`; empty for a path that is not a recipe file.
std::string bakedPathBeside(const std::string& recipePath, std::string_view extension);

struct BakedReader;

// A baked file mapped into memory, read-only, for as long as this lives: its megabytes are
// checked and copied out once, not read into a zero-filled buffer and copied again.
// Baked files are replaced by a rename, never rewritten in place, so a mapping never sees
// its file shrink.
class BakedFile {
 public:
  BakedFile() = default;
  ~BakedFile();
  BakedFile(const BakedFile&) = delete;
  BakedFile& operator=(const BakedFile&) = delete;

  const char* data() const { return static_cast<const char*>(map_); }
  size_t size() const { return size_; }
  // The payload, front to back.
  BakedReader payload() const;

 private:
  friend BakeStatus readBakedFile(const std::string&, const char (&)[8], uint64_t, size_t,
                                  BakedFile&, std::string&);
  void* map_ = nullptr;
  size_t size_ = 0;
};

// Maps `path` (a regular file of at most `maxBytes`) into `file` and checks it. `detail`
// says what is wrong with a damaged file.
BakeStatus readBakedFile(const std::string& path, const char (&magic)[8], uint64_t inputHash,
                         size_t maxBytes, BakedFile& file, std::string& detail);
// Writes through a temporary file of this process and a rename; an error text, empty on
// success.
std::string writeBakedFile(const std::string& path, const char (&magic)[8], uint64_t inputHash,
                           std::string_view payload);

// Plain values: their bytes are the whole value (no pointers, no owned memory). glm's
// vectors count, though GLM_FORCE_CTOR_INIT makes them not trivially copyable.
template <class T>
inline constexpr bool kPlainBytes =
    std::is_standard_layout_v<T>&& std::is_trivially_destructible_v<T>;

// Payloads are plain values, strings and vectors of plain values, front to back.
struct BakedWriter {
  std::string out;
  template <class T>
  void put(const T& v) {
    static_assert(kPlainBytes<T>);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void put(const std::string& s) {
    put(uint64_t(s.size()));
    out.append(s);
  }
  template <class T>
  void put(const std::vector<T>& v) {
    static_assert(kPlainBytes<T>);
    put(uint64_t(v.size()));
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
};

// Every read checks the bounds; false once anything is cut short (and ever after).
struct BakedReader {
  const char* at;
  const char* end;
  bool ok = true;
  template <class T>
  bool get(T& v) {
    static_assert(kPlainBytes<T>);
    if (!ok || size_t(end - at) < sizeof v) return ok = false;
    std::memcpy(static_cast<void*>(&v), at, sizeof v);
    at += sizeof v;
    return true;
  }
  bool get(std::string& s) {
    uint64_t n = 0;
    if (!get(n) || n > size_t(end - at)) return ok = false;
    s.assign(at, size_t(n));
    at += n;
    return true;
  }
  template <class T>
  bool get(std::vector<T>& v) {
    static_assert(kPlainBytes<T>);
    uint64_t n = 0;
    if (!get(n) || n > size_t(end - at) / sizeof(T)) return ok = false;
    v.resize(size_t(n));
    if (n) std::memcpy(static_cast<void*>(v.data()), at, size_t(n) * sizeof(T));
    at += n * sizeof(T);
    return true;
  }
  bool done() const { return ok && at == end; }
};

inline BakedReader BakedFile::payload() const {
  return BakedReader{data() + kBakedHeaderSize, data() + size_};
}

}  // namespace sky
