/*
 * Turns a scene's walkable and blocking triangles into a NavMesh and runs its agents on it as a
 * crowd. On the first frame that needs a mesh, beginFrame calls build, which gathers triangles
 * from a content file and the scene, then reads a baked mesh or builds and saves a new one. adopt
 * swaps the mesh and crowd in and places the agents again. After that each frame sends agent
 * changes to the crowd, steps it and reads the motion back. The agents are held as raw pointers,
 * so attach and detach have to match their lifetime.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/core/engine.h"
#include "engine/core/walk_ahead.h"
#include "engine/nav/nav_components.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Wider than any agent the game places; it sizes Detour's neighbour search.
constexpr float kMaxAgentRadius = 2.0f;
// How far an agent created off the mesh is moved to reach it (half sizes).
const glm::vec3 kSnapExtents{12.0f, 24.0f, 12.0f};
// The mesh lies within this of the true ground (a few voxels of rounding and simplification).
constexpr float kGroundReach = 0.8f;
// Agents farther than this from where the player looks steer with less detail: past it
// a scene unit of difference in their steering is too small to see.
constexpr float kDetailDistance = 70.0f;

bool readVec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// One piece of a content mesh; error text or empty.
std::string readPiece(const Json& p, NavGeometry& out) {
  if (!p.is_object()) return "expected an object";
  const bool walkable = p.value("walkable", true);
  std::vector<glm::vec3> v;
  std::vector<uint32_t> t;
  // The first form found wins: box, then ground, then plain vertices.
  if (p.contains("box")) {
    glm::vec3 lo, hi;
    if (!p["box"].is_object() || !readVec3(p["box"].value("min", Json()), lo) ||
        !readVec3(p["box"].value("max", Json()), hi))
      return "\"box\" needs \"min\" and \"max\" as [x, y, z]";
    v = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
         {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Corners 0 to 3 are the bottom and 4 to 7 the top. With min below max, each face winds so
    // that its normal points outward, because Recast takes a triangle for ground only if it faces
    // up: 4, 6, 5 is on top.
    t = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
         1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  } else if (p.contains("ground")) {
    const Json& g = p["ground"];
    if (!g.is_object() || !g.value("size", Json()).is_number()) return "\"ground\" needs \"size\"";
    const float size = g["size"].get<float>(), y = g.value("height", 0.0f);
    const int cells = std::clamp(g.value("cells", 8), 1, 256);
    if (!(size > 0.0f)) return "\"ground\" size must be positive";
    const float step = size / cells, half = size / 2;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) v.push_back({-half + x * step, y, -half + z * step});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        // Rows hold cells + 1 vertices. With 8 cells, the square at x = 2, z = 1 has a = 11, b =
        // 12, c = 20 and d = 21, split into 11, 20, 12 and 12, 20, 21, both facing up.
        const uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
        t.insert(t.end(), {a, c, b, b, c, d});
      }
  } else {
    if (!p.value("vertices", Json()).is_array() || !p.value("indices", Json()).is_array())
      return "expected \"vertices\" and \"indices\", a \"box\" or a \"ground\"";
    for (const Json& x : p["vertices"]) {
      glm::vec3 q;
      if (!readVec3(x, q)) return "each vertex must be [x, y, z]";
      v.push_back(q);
    }
    for (const Json& i : p["indices"]) {
      // Negative and fractional numbers fail the first test, and the range is compared in 64 bits
      // so that a huge value cannot wrap to a valid index in the 32-bit read.
      if (!i.is_number_unsigned() || i.get<uint64_t>() >= v.size())
        return "an index is not a vertex number";
      t.push_back(i.get<uint32_t>());
    }
    if (t.size() % 3 != 0) return "index count is not a multiple of 3";
  }
  out.add(v, t, walkable);
  return {};
}

}  // namespace

std::string loadNavGeometry(const std::string& contentDir, const std::string& name,
                            NavGeometry& out) {
  if (!isSafeAssetName(name)) return "navigation mesh name \"" + name + "\" is not a plain name";
  const std::string path = contentDir + "/navmesh/" + name + ".json";
  constexpr size_t kMaxNavFileBytes = 64u << 20;
  std::string text;
  if (auto err = readContentFile(path, kMaxNavFileBytes, text); !err.empty())
    return path + ": " + err;
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.value("pieces", Json()).is_array())
    return path + ": expected an object with \"pieces\"";
  // Pieces collect in a local first, so an error in a later one leaves out unchanged.
  NavGeometry g;
  for (size_t i = 0; i < j["pieces"].size(); ++i)
    if (std::string e = readPiece(j["pieces"][i], g); !e.empty())
      return path + ": piece " + std::to_string(i) + ": " + e;
  out.append(g);
  return {};
}

// Puts the baked file next to the scene's own file. An empty result means there is nowhere to keep
// a mesh; a failed lookup counts as that too, since ec takes the error.
std::string NavSystem::bakedPath() const {
  const std::string& content = scene_.engine().assets.contentDir;
  if (content.empty() || !isSafeAssetName(scene_.name())) return {};
  const std::string scenes = content + "/scenes/" + scene_.name();
  std::error_code ec;
  return std::filesystem::exists(scenes + ".json", ec) ? scenes + ".navmesh" : std::string();
}

std::unique_ptr<NavMesh> NavSystem::bakedOrBuilt(const NavGeometry& g, const NavBuildSettings& s,
                                                 bool useBaked) {
  Log& log = scene_.engine().log;
  const std::string path = bakedPath();
  // Needed even when useBaked is false, because saveBaked stores the new mesh under it.
  const uint64_t hash = NavMesh::inputHash(g, s);
  if (!path.empty() && useBaked) {
    NavMesh::BakeStatus status;
    std::string detail;
    if (auto mesh = NavMesh::loadBaked(path, hash, status, detail)) {
      log.info("navigation: the mesh of \"" + scene_.name() + "\" is read from " + path);
      return mesh;
    }
    if (status == NavMesh::BakeStatus::Damaged)
      log.error("navigation: " + path + " is damaged (" + detail + "); building the mesh anew");
    else if (status == NavMesh::BakeStatus::Stale)
      log.info("navigation: " + path + " was baked from other inputs; building the mesh anew");
  }
  // Reached for a missing, stale or damaged file, or when useBaked is false. A failed save is only
  // a warning, as this mesh is returned anyway.
  auto mesh = NavMesh::build(g, s, log);
  if (mesh && !path.empty()) {
    if (std::string e = mesh->saveBaked(path, hash); !e.empty())
      log.warning("navigation: the mesh is not kept: " + e);
    else
      log.info("navigation: baked the mesh of \"" + scene_.name() + "\" into " + path);
  }
  return mesh;
}

bool NavSystem::build(bool useBaked) {
  // Set before anything can fail, so that beginFrame does not try a failed build again on each
  // frame.
  triedBuild_ = true;
  Engine& engine = scene_.engine();
  Log& log = engine.log;
  const NavMeshSurface* surface = scene_.findComponent<NavMeshSurface>();
  if (!surface) {
    log.error("navigation: scene \"" + scene_.name() +
              "\" has no NavMeshSurface; its agents stand still");
    setMesh(nullptr, 0);
    return false;
  }
  NavGeometry g;
  // A content file that fails to load is reported, but the build goes on with what the scene
  // provides.
  if (!surface->mesh.empty())
    if (std::string e = loadNavGeometry(engine.assets.contentDir, surface->mesh, g); !e.empty())
      log.error("navigation: " + e);
  if (auto* source = engine.find<NavGeometrySource>())
    source->collect(scene_, engine.layers.mask({surface->walkableLayer}),
                    engine.layers.mask(surface->obstacleLayers), g);
  NavBuildSettings s;
  s.cellSize = surface->cellSize;
  s.cellHeight = surface->cellHeight;
  s.agentRadius = surface->agentRadius;
  s.agentHeight = surface->agentHeight;
  s.agentMaxClimb = surface->agentMaxClimb;
  s.agentMaxSlope = surface->agentMaxSlope;
  s.tileSize = surface->tileSize;
  auto mesh = bakedOrBuilt(g, s, useBaked);
  if (!mesh) {
    log.error("navigation: scene \"" + scene_.name() + "\": no mesh; its agents stand still");
    setMesh(nullptr, 0);
    return false;
  }
  // The ground's lookup grid is made when the first agent needs it: a level that starts
  // without agents does not wait for it.
  ground_.reset();
  // Stored before adopt, because adopt places the agents and that calls ground(), which needs
  // these triangles. setMesh would clear them, so it is not used here.
  groundSource_ = std::move(g);
  adopt(std::move(mesh), surface->capacity);
  return true;
}

// Takes a mesh that comes without its triangles, so ground() returns null from then on. A null
// mesh leaves the scene without a crowd.
void NavSystem::setMesh(std::unique_ptr<NavMesh> mesh, int capacity) {
  ground_.reset();
  groundSource_ = {};
  adopt(std::move(mesh), capacity);
}

const GroundHeights* NavSystem::ground() {
  if (!ground_ && groundSource_.triangleCount() > 0) {
    // Made once per mesh, after which the triangles are dropped, so GroundHeights must not refer
    // back to them.
    ground_ = std::make_unique<GroundHeights>(groundSource_);
    groundSource_ = {};
  }
  return ground_.get();
}

void NavSystem::adopt(std::unique_ptr<NavMesh> mesh, int capacity) {
  triedBuild_ = true;  // a mesh given directly is not replaced by the first frame's build
  // The agents let go of the old crowd before it is destroyed, and the crowd goes before the mesh
  // it was built on.
  for (NavMeshAgent* a : agents_) a->placed(nullptr, {});
  crowd_.reset();
  mesh_ = std::move(mesh);
  if (mesh_) crowd_ = std::make_unique<Crowd>(*mesh_, std::max(1, capacity), kMaxAgentRadius);
  for (NavMeshAgent* a : agents_) place(*a);
}

void NavSystem::place(NavMeshAgent& agent) {
  // Without a crowd the agent just waits in agents_ until adopt places it.
  if (!crowd_) return;
  Vec3 at = agent.transform().position();
  if (!mesh_->nearestPoint(at, crowd_->searchExtents()).valid()) {
    // Created off the mesh (a spawn point above a hill or over the sea): the nearest
    // polygon within reach, or not placed at all.
    const NavPoint near = mesh_->nearestPoint(at, kSnapExtents);
    if (!near.valid()) {
      scene_.engine().log.warning(
          "navigation: \"" + agent.gameObject().name() + "\" at (" + std::to_string(at.x) + ", " +
          std::to_string(at.y) + ", " + std::to_string(at.z) +
          ") is off the navigation mesh; it is not placed and stands still");
      return;
    }
    at = near.position;
  }
  const AgentId id = crowd_->add(at, agent.params());
  if (!crowd_->contains(id)) {
    scene_.engine().log.warning("navigation: the crowd is full (" +
                                std::to_string(crowd_->capacity()) + " agents); \"" +
                                agent.gameObject().name() + "\" stands still");
    return;
  }
  agent.placed(crowd_.get(), id, ground(), kGroundReach);
}

void NavSystem::attach(NavMeshAgent& agent) {
  // Attaching twice does not list an agent twice, which would have beginFrame handle it twice per
  // frame.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  place(agent);
}

void NavSystem::detach(NavMeshAgent& agent) {
  // Has to run before the agent is destroyed, as adopt and beginFrame use the stored pointers.
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavSystem::beginFrame() {
  // The mesh is built on the first frame that needs it: by then the scene's objects,
  // its surface among them, have all been created.
  if (!triedBuild_ && (surfaceSeen_ || !agents_.empty())) build();
  if (!crowd_) return;
  const float dt = scene_.engine().time.deltaTime;
  // Changes go in before the crowd steps and the motion is read back after it, so a change made
  // before this call already counts in this frame's step.
  forEachAhead(agents_, [](NavMeshAgent* a) { a->pushChanges(); });
  glm::vec3 focus;
  auto* source = scene_.engine().find<NavDetailFocus>();
  if (source && source->focus(scene_, focus))
    crowd_->setDetailFocus(focus, kDetailDistance);
  else
    crowd_->clearDetailFocus();
  crowd_->update(dt);
  forEachAhead(agents_, [dt](NavMeshAgent* a) { a->pullMotion(dt); });
}

}  // namespace sky
