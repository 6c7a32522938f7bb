// Navigation mesh built from triangle geometry with Recast, queried with Detour.
//
// Who calls what: the scene's navigation system builds one NavMesh when a level loads
// (from the walkable objects or from a mesh in content), then the crowd and the game's
// queries read it. Building is slow (milliseconds to seconds); queries are cheap.
// Units are scene units; +y is up.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sky {

class Log;

// Triangles to build from. Walkable triangles become ground where their slope allows;
// an obstacle (a boulder, a building, a box) only blocks: it is taken as solid within the
// convex outline of its vertices seen from above, over its height, so an L-shaped
// building is best added as two obstacles.
struct NavGeometry {
  struct Solid {
    std::vector<glm::vec3> outline;  // convex, on the xz plane
    float minY = 0.0f, maxY = 0.0f;
  };
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  std::vector<uint8_t> walkable;  // one per triangle: 1 walkable, 0 obstacle
  std::vector<Solid> solids;      // one per obstacle

  // Appends one object's triangles, in world space; `tris` index into `verts`.
  void add(const std::vector<glm::vec3>& verts, const std::vector<uint32_t>& tris, bool isWalkable);
  // Appends everything of `other`, keeping its walkable flags and obstacles.
  void append(const NavGeometry& other);
  size_t triangleCount() const { return indices.size() / 3; }
};

struct NavBuildSettings {
  float cellSize = 0.3f;        // horizontal voxel size
  float cellHeight = 0.2f;      // vertical voxel size
  float agentRadius = 0.5f;     // the mesh keeps this far from walls
  float agentHeight = 2.0f;     // clearance needed under overhangs
  float agentMaxClimb = 0.9f;   // highest step an agent walks up
  float agentMaxSlope = 45.0f;  // degrees
  int tileSize = 64;            // cells per tile side; tiles keep each polygon mesh small
  float regionMinSize = 8.0f;   // cells (side); smaller islands of mesh are dropped
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;        // scene units
  float edgeMaxError = 1.3f;          // cells
  float detailSampleDistance = 6.0f;  // cells
  float detailSampleMaxError = 1.0f;  // cells
};

// A point on the mesh, with the Detour polygon it lies on (0 when none).
struct NavPoint {
  glm::vec3 position{0.0f};
  uint32_t polygon = 0;
  bool valid() const { return polygon != 0; }
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds the mesh. Bad input (no triangles, an index out of range, NaN vertices,
  // nonsense settings) or a geometry with no walkable area is reported to `log` as an
  // error and gives nullptr; the caller then runs without navigation.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings, Log& log);

  // The point of the mesh nearest to `point` within the box `point` ± `halfExtents`.
  NavPoint nearestPoint(const glm::vec3& point, const glm::vec3& halfExtents) const;

  // Straight path (corner points, `from` first, the end last) from `from` to `to`, both
  // snapped to the mesh within `halfExtents`. When `to` cannot be reached the path ends
  // at the reachable point nearest to it and `partial` is set. Empty when either end is
  // off the mesh.
  struct Path {
    std::vector<glm::vec3> corners;
    bool partial = false;
    float length() const;
  };
  Path findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfExtents) const;

  // ---- baked meshes: a built mesh kept in a file, so that a level loads without Recast ----
  // A hash of everything a build reads (the geometry and the settings): a baked mesh made
  // from other inputs is stale.
  static uint64_t inputHash(const NavGeometry& geometry, const NavBuildSettings& settings);
  enum class BakeStatus { Loaded, Missing, Stale, Damaged };
  // The mesh kept in `path` by saveBaked for inputs of hash `inputHash`; nullptr and the
  // reason (in `status`, with the detail of a damaged file in `detail`) otherwise.
  static std::unique_ptr<NavMesh> loadBaked(const std::string& path, uint64_t inputHash,
                                            BakeStatus& status, std::string& detail);
  // Writes the mesh to `path` (through a temporary file, so a reader never sees half of
  // it); error text, or empty on success.
  std::string saveBaked(const std::string& path, uint64_t inputHash) const;

  const NavBuildSettings& settings() const { return settings_; }
  int tileCount() const { return tileCount_; }
  int polygonCount() const { return polygonCount_; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // For the crowd, which drives Detour directly.
  dtNavMesh* detour() const { return mesh_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  NavMesh();
  // Counts the polygons and starts the query object; false when there is no walkable area.
  bool finish(Log* log);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;  // for the queries above; the crowd has its own
  std::unique_ptr<dtQueryFilter> filter_;
  NavBuildSettings settings_;
  int tileCount_ = 0;
  int polygonCount_ = 0;
  glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace sky
