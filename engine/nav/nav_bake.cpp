// Baked navigation meshes: the tiles Recast built, written to a file and read back into a
// Detour mesh, so that a level loads without building its mesh again.
//
// The file (native byte order; the game runs on little-endian machines only):
//   "SKYNAVB1", u64 input hash, u64 payload checksum (FNV-1a), u64 payload size, payload:
//   NavBuildSettings, dtNavMeshParams, bounds min and max (6 floats), i32 tile count,
//   then per tile an i32 size and the tile's bytes.
// A file with a wrong magic, size or checksum, or tiles Detour refuses, is damaged; one
// made from other inputs is stale. Either way the caller builds the mesh anew.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "engine/core/baked_file.h"
#include "engine/nav/nav_mesh.h"

namespace sky {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'N', 'A', 'V', 'B', '1'};
constexpr size_t kHeaderSize = sizeof(kMagic) + 3 * sizeof(uint64_t);
// FNV-1a over whole 64-bit words, then the bytes left: the level's geometry is megabytes,
// and a byte at a time (a multiply each) cost more than a millisecond of every load.
uint64_t fnvWords(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    h = (h ^ w) * kFnvPrime;
  }
  return fnv1a(h, p + i, size - i);
}

template <class T>
uint64_t fnvOf(uint64_t h, const std::vector<T>& v) {
  const uint64_t n = v.size();
  h = fnv1a(h, &n, sizeof n);
  return v.empty() ? h : fnvWords(h, v.data(), v.size() * sizeof(T));
}

template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads the payload front to back; every read checks the bounds.
struct Reader {
  const char* at;
  const char* end;
  template <class T>
  bool get(T& v) {
    if (size_t(end - at) < sizeof v) return false;
    std::memcpy(static_cast<void*>(&v), at, sizeof v);
    at += sizeof v;
    return true;
  }
};

}  // namespace

uint64_t NavMesh::inputHash(const NavGeometry& g, const NavBuildSettings& s) {
  uint64_t h = fnv1a(kFnvOffset, kMagic, sizeof kMagic);
  h = fnvOf(h, g.vertices);
  h = fnvOf(h, g.indices);
  h = fnvOf(h, g.walkable);
  for (const NavGeometry::Solid& solid : g.solids) {
    h = fnvOf(h, solid.outline);
    h = fnv1a(h, &solid.minY, sizeof solid.minY);
    h = fnv1a(h, &solid.maxY, sizeof solid.maxY);
  }
  static_assert(std::is_trivially_copyable_v<NavBuildSettings>);
  return fnv1a(h, &s, sizeof s);
}

std::string NavMesh::saveBaked(const std::string& path, uint64_t inputHash) const {
  std::string payload;
  put(payload, settings_);
  put(payload, *mesh_->getParams());
  put(payload, boundsMin_);
  put(payload, boundsMax_);
  const dtNavMesh* mesh = mesh_;
  int32_t tiles = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh->getTile(i); t && t->header && t->dataSize > 0) ++tiles;
  put(payload, tiles);
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    put(payload, int32_t(t->dataSize));
    payload.append(reinterpret_cast<const char*>(t->data), size_t(t->dataSize));
  }
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": cannot be written";
    out.write(kMagic, sizeof kMagic);
    const uint64_t header[3] = {inputHash, fnv1a(kFnvOffset, payload.data(), payload.size()),
                                payload.size()};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(payload.data(), std::streamsize(payload.size()));
    if (!out.flush()) return path + ": cannot be written";
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return path + ": cannot be written";
  }
  return {};
}

std::unique_ptr<NavMesh> NavMesh::loadBaked(const std::string& path, uint64_t inputHash,
                                            BakeStatus& status, std::string& detail) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    status = BakeStatus::Missing;
    return nullptr;
  }
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  status = BakeStatus::Damaged;
  uint64_t header[3];
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    detail = "not a baked navigation mesh";
    return nullptr;
  }
  std::memcpy(header, file.data() + sizeof kMagic, sizeof header);
  const char* payload = file.data() + kHeaderSize;
  const size_t size = file.size() - kHeaderSize;
  if (header[2] != size || header[1] != fnv1a(kFnvOffset, payload, size)) {
    detail = "its contents do not match their checksum";
    return nullptr;
  }
  if (header[0] != inputHash) {
    status = BakeStatus::Stale;
    return nullptr;
  }
  Reader r{payload, payload + size};
  std::unique_ptr<NavMesh> nav(new NavMesh());
  dtNavMeshParams params{};
  int32_t tiles = 0;
  if (!r.get(nav->settings_) || !r.get(params) || !r.get(nav->boundsMin_) ||
      !r.get(nav->boundsMax_) || !r.get(tiles) || tiles < 0) {
    detail = "its header is cut short";
    return nullptr;
  }
  nav->mesh_ = dtAllocNavMesh();
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(&params))) {
    detail = "Detour refuses its parameters";
    return nullptr;
  }
  for (int32_t i = 0; i < tiles; ++i) {
    int32_t bytes = 0;
    if (!r.get(bytes) || bytes <= 0 || bytes > r.end - r.at) {
      detail = "tile " + std::to_string(i) + " is cut short";
      return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(size_t(bytes), DT_ALLOC_PERM));
    if (!data) {
      detail = "no memory for its tiles";
      return nullptr;
    }
    std::memcpy(data, r.at, size_t(bytes));
    r.at += bytes;
    if (dtStatusFailed(nav->mesh_->addTile(data, bytes, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      detail = "Detour refuses tile " + std::to_string(i);
      return nullptr;
    }
    ++nav->tileCount_;
  }
  if (r.at != r.end || !nav->finish(nullptr)) {
    detail = "its tiles hold no walkable area";
    return nullptr;
  }
  status = BakeStatus::Loaded;
  return nav;
}

}  // namespace sky
