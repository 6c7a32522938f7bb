/*
 * Turns collider JSON into mesh and height data and wires physics into an engine. A content
 * request runs through a loader that checks the name, reads the file and hands its text to a
 * parser; failures travel as error text, where an empty string means success. The parsers hold no
 * state and can be called on text alone. Installation registers components and loaders first, then
 * reads the ignored layer pairs once and shares that list with the setup callback that runs per
 * scene.
 */
#include "engine/physics/physics_module.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sky {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // collider content larger than this is refused
constexpr size_t kMaxEntries = 4u << 20;     // vertices, indices or heights

using Json = nlohmann::json;

// Returns the error, prefixed with the path, and leaves the content in `text`; empty means the
// read succeeded.
std::string readFile(const std::string& path, std::string& text) {
  if (auto err = readContentFile(path, kMaxFileBytes, text); !err.empty()) return path + ": " + err;
  return {};
}

// Exceptions are switched off in the parse call, so malformed text comes back as a discarded value
// and is reported as an error string like the other failures.
std::string parse(const std::string& text, Json& j) {
  j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return "not valid JSON";
  if (!j.is_object()) return "expected an object";
  return {};
}

// The finite check comes after narrowing to float: 1e39 is a valid JSON number but becomes
// infinite as a float, so it is refused. `out` may be written even when this returns false.
bool number(const Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// A loader for T from <contentDir>/colliders/<name>.json.
template <class T>
void addColliderLoader(Assets& assets, std::string (*parseText)(const std::string&, T&)) {
  // The lambda holds `assets` by reference and reads contentDir on each load, so a directory
  // changed after registration still takes effect.
  assets.addLoader<T>([&assets, parseText](const std::string& name, std::string& error) {
    if (!isSafeAssetName(name)) {
      error = "bad collider content name \"" + name + "\"";
      return std::shared_ptr<T>();
    }
    const std::string path = assets.contentDir + "/colliders/" + name + ".json";
    std::string text;
    error = readFile(path, text);
    if (!error.empty()) return std::shared_ptr<T>();
    // The parser fills a fresh object that is dropped on error, so a half-parsed collider never
    // reaches the caller.
    auto out = std::make_shared<T>();
    error = parseText(text, *out);
    if (!error.empty()) {
      error = path + ": " + error;
      return std::shared_ptr<T>();
    }
    return out;
  });
}

}  // namespace

// Vertices are read before indices because each index is checked against the vertex count. On an
// error `out` may hold part of the mesh.
std::string parseTriangleMesh(const std::string& text, TriangleMeshData& out) {
  Json j;
  if (std::string e = parse(text, j); !e.empty()) return e;
  const auto v = j.find("vertices");
  const auto i = j.find("indices");
  if (v == j.end() || !v->is_array() || i == j.end() || !i->is_array())
    return "expected \"vertices\" and \"indices\" arrays";
  // Checked before anything is copied. The limit counts vertices, not their coordinates, and
  // 4194304 indices allow at most 1398101 whole triangles.
  if (v->size() > kMaxEntries || i->size() > kMaxEntries) return "too many vertices or indices";
  out.vertices.clear();
  out.indices.clear();
  for (size_t k = 0; k < v->size(); ++k) {
    const Json& p = (*v)[k];
    Vec3 q(0.0f);
    if (!p.is_array() || p.size() != 3 || !number(p[0], q.x) || !number(p[1], q.y) ||
        !number(p[2], q.z))
      return "vertices[" + std::to_string(k) + "]: expected [x, y, z]";
    out.vertices.push_back(q);
  }
  if (i->size() % 3 != 0) return "indices: expected a multiple of 3";
  for (size_t k = 0; k < i->size(); ++k) {
    const Json& n = (*i)[k];
    // Negative and fractional numbers fail the unsigned test. The range is compared in 64 bits
    // before narrowing, so 4294967296 is refused instead of wrapping to 0; with 3 vertices the
    // highest index is 2.
    if (!n.is_number_unsigned() || n.get<uint64_t>() >= out.vertices.size())
      return "indices[" + std::to_string(k) + "]: expected a vertex index";
    out.indices.push_back(static_cast<uint32_t>(n.get<uint64_t>()));
  }
  if (out.indices.empty()) return "no triangles";
  return {};
}

std::string parseHeightField(const std::string& text, HeightFieldData& out) {
  Json j;
  if (std::string e = parse(text, j); !e.empty()) return e;
  const auto c = j.find("columns"), r = j.find("rows"), s = j.find("cellSize"),
             h = j.find("heights");
  if (c == j.end() || !c->is_number_integer() || r == j.end() || !r->is_number_integer())
    return "expected integer \"columns\" and \"rows\"";
  const long long cols = c->get<long long>(), rows = r->get<long long>();
  // Two samples a side make the smallest grid, a single cell. 2048 x 2048 is exactly the 4194304
  // samples allowed.
  if (cols < 2 || rows < 2 || static_cast<unsigned long long>(cols * rows) > kMaxEntries)
    return "columns and rows must be 2 or more (and not too many samples)";
  out.columns = static_cast<int>(cols);
  out.rows = static_cast<int>(rows);
  // The default stands when the file has no cellSize; a present one must be finite and above zero.
  out.cellSize = 1.0f;
  if (s != j.end() && (!number(*s, out.cellSize) || out.cellSize <= 0))
    return "cellSize: expected a positive number";
  // The count must match exactly: 3 columns and 2 rows need 6 heights, so later code can index the
  // grid from its dimensions.
  if (h == j.end() || !h->is_array() || h->size() != static_cast<size_t>(cols * rows))
    return "heights: expected columns x rows numbers";
  out.heights.resize(h->size());
  for (size_t k = 0; k < h->size(); ++k)
    if (!number((*h)[k], out.heights[k]))
      return "heights[" + std::to_string(k) + "]: expected a number";
  return {};
}

std::string parseIgnoredLayerPairs(const std::string& text,
                                   std::vector<std::pair<std::string, std::string>>& out) {
  Json j;
  if (std::string e = parse(text, j); !e.empty()) return e;
  out.clear();
  const auto list = j.find("ignoreLayerCollisions");
  // The key is optional: without it there are no ignored pairs, which is not an error.
  if (list == j.end()) return {};
  if (!list->is_array()) return "ignoreLayerCollisions: expected [[\"A\", \"B\"], ...]";
  for (size_t k = 0; k < list->size(); ++k) {
    const Json& p = (*list)[k];
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
      return "ignoreLayerCollisions[" + std::to_string(k) + "]: expected [\"A\", \"B\"]";
    // Names are taken as written, without checking that such layers exist. Pairs before a
    // malformed entry stay in `out`.
    out.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
  }
  return {};
}

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<Rigidbody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<TerrainCollider>();
}

void registerPhysicsAssets(Assets& assets) {
  addColliderLoader<TriangleMeshData>(assets, &parseTriangleMesh);
  addColliderLoader<HeightFieldData>(assets, &parseHeightField);
}

void installPhysics(Engine& engine) {
  registerPhysicsComponents(engine.registry);
  registerPhysicsAssets(engine.assets);
  // The table is read now; its layer names are looked up per scene, once the project's
  // layer table is loaded.
  auto ignored = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  std::string text;
  const std::string path = engine.assets.contentDir + "/project.json";
  // A project.json that cannot be read is passed over silently, leaving no ignored pairs; only one
  // that is read but malformed is logged.
  if (readFile(path, text).empty()) {
    if (std::string e = parseIgnoredLayerPairs(text, *ignored); !e.empty())
      engine.log.error(path + ": " + e);
  }
  // Capturing the shared pointer by value keeps the list alive after this function returns, for
  // scenes created much later.
  engine.addSceneSetup([ignored](Scene& scene) {
    auto* system = scene.addSystem(std::make_unique<PhysicsSystem>(scene));
    for (const auto& [a, b] : *ignored) system->setLayersCollide(a, b, false);
  });
}

}  // namespace sky
