/*
 * Stores rendered results in checksummed files and maps them back into memory. The caller hashes
 * its inputs with recipeInputHash and passes the result to both writeBakedFile, which stores it in
 * the header, and readBakedFile, which compares it. Reading goes from the cheap checks on the open
 * descriptor to the mapping, then magic, size, checksum and finally input hash.
 */
#include "engine/core/baked_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace sky {

uint64_t fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

uint64_t recipeInputHash(const char (&magic)[8], uint32_t version, std::string_view recipeText) {
  // Each call continues from the previous hash, so a change to the magic, the version or the text
  // gives a different starting point for what follows.
  uint64_t h = fnv1a(kFnvOffset, magic, sizeof magic);
  h = fnv1a(h, &version, sizeof version);
  return fnv1a(h, recipeText.data(), recipeText.size());
}

std::string bakedPathBeside(const std::string& recipePath, std::string_view extension) {
  constexpr std::string_view kExt = ".json";
  // A bare ".json" has no stem and gives an empty result, while "door_bell.json" with the
  // extension ".x" gives "door_bell.x".
  if (recipePath.size() <= kExt.size() || !recipePath.ends_with(kExt)) return {};
  return recipePath.substr(0, recipePath.size() - kExt.size()) + std::string(extension);
}

// Four lanes: one chain of multiplies would wait on each one in turn.
uint64_t bakedChecksum(const char* data, size_t size) {
  uint64_t lane[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  size_t i = 0;
  // For 70 bytes, two rounds of 32 go through the lanes and the last 6 bytes are hashed singly in
  // the return below.
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      // memcpy because the data need not be aligned for a 64-bit read.
      std::memcpy(&w, data + i + 8 * k, sizeof w);
      lane[k] = (lane[k] ^ w) * kFnvPrime;
    }
  return fnv1a(fnv1a(kFnvOffset, lane, sizeof lane), data + i, size - i);
}

BakedFile::~BakedFile() {
  if (map_) ::munmap(map_, size_);
}

BakeStatus readBakedFile(const std::string& path, const char (&magic)[8], uint64_t inputHash,
                         size_t maxBytes, BakedFile& file, std::string& detail) {
  std::error_code ec;
  // The error_code overload keeps this from throwing; a path that cannot be examined also counts
  // as missing.
  if (!std::filesystem::exists(path, ec)) return BakeStatus::Missing;
  // As readContentFile: O_NONBLOCK so that a FIFO never waits for a writer; the kind and
  // the size are checked on the open descriptor before anything is mapped.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    detail = std::string("cannot be read (") + std::strerror(errno) + ")";
    return BakeStatus::Damaged;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    detail = std::string("cannot be read (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    detail = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    detail = "file is larger than " + std::to_string(maxBytes) + " bytes";
  } else if (static_cast<size_t>(st.st_size) < kBakedHeaderSize) {
    detail = "not a baked file of this kind";
  } else {
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      detail = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
      if (file.map_) ::munmap(file.map_, file.size_);
      // The mapping outlives the descriptor closed below, and the destructor of BakedFile releases
      // it.
      file.map_ = map;
      file.size_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
  if (!file.map_) return BakeStatus::Damaged;
  if (std::memcmp(file.data(), magic, sizeof magic) != 0) {
    detail = "not a baked file of this kind";
    return BakeStatus::Damaged;
  }
  uint64_t header[3];
  std::memcpy(header, file.data() + sizeof magic, sizeof header);
  const size_t size = file.size() - kBakedHeaderSize;
  // The size is compared first, so a truncated file is refused without hashing it. Header words
  // are input hash, checksum, payload size, in the order writeBakedFile puts them.
  if (header[2] != size || header[1] != bakedChecksum(file.data() + kBakedHeaderSize, size)) {
    detail = "its contents do not match their checksum";
    return BakeStatus::Damaged;
  }
  // The input hash is judged last, so Stale is only reported for a file that is intact.
  return header[0] == inputHash ? BakeStatus::Read : BakeStatus::Stale;
}

std::string writeBakedFile(const std::string& path, const char (&magic)[8], uint64_t inputHash,
                           std::string_view payload) {
  // One temporary per process: two programs baking the same file never share one.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".part";
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": cannot be written";
    out.write(magic, sizeof magic);
    const uint64_t header[3] = {inputHash, bakedChecksum(payload.data(), payload.size()),
                                payload.size()};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(payload.data(), std::streamsize(payload.size()));
    // Flushing here brings out write errors still held back by the stream's buffer, before the
    // rename can replace a good file with a partial one.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return path + ": cannot be written";
    }
  }
  // The temporary lies in the same directory because a rename cannot cross file systems. Readers
  // see either the old file or the complete new one.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return path + ": cannot be written";
  }
  return {};
}

}  // namespace sky
