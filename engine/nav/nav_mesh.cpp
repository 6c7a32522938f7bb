// NavMesh: the Recast build (one tile at a time, the usual pipeline: rasterise,
// filter, compact, erode, regions, contours, polygons, detail) and Detour queries.
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "engine/core/log.h"

namespace sky {

namespace {

constexpr unsigned short kWalkFlag = 1;  // every walkable polygon; the default filter accepts it
// Bounds both arrays in findPath, the polygon corridor and the corner points. A corridor that
// needs more polygons is cut off at this length and comes back as partial.
constexpr int kMaxPathPolys = 256;
// Size of the node pool for Detour's search. A search that runs out of nodes ends at the best
// polygon reached so far, which findPath reports as partial.
constexpr int kQueryNodes = 2048;

// Forwards Recast's own errors (out of memory, too many vertices) to the engine log.
class RecastContext : public rcContext {
 public:
  explicit RecastContext(Log& log) : rcContext(true), log_(log) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR)
      log_.error("navigation: recast: " + std::string(msg, static_cast<size_t>(len)));
  }

 private:
  Log& log_;
};

// Recast objects come from its own allocator, so unique_ptr needs these deleters to hand them back
// through the matching rcFree call. They also make each early return in buildTile release what was
// made so far.
struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns an empty string when the input can be built, else what is wrong with it.
std::string checkInput(const NavGeometry& g, const NavBuildSettings& s) {
  // Later code leans on these checks: once the list is not empty and each index is in range, there
  // is at least one vertex, so build may take vertices.front().
  if (g.indices.empty()) return "no triangles";
  if (g.indices.size() % 3 != 0) return "index count is not a multiple of 3";
  if (!g.walkable.empty() && g.walkable.size() != g.triangleCount())
    return "walkable flags do not match the triangle count";
  for (uint32_t i : g.indices)
    if (i >= g.vertices.size()) return "index " + std::to_string(i) + " out of range";
  for (const glm::vec3& v : g.vertices)
    if (!finite(v)) return "vertex is not a finite number";
  // Written as !(x > 0) rather than x <= 0, because NaN makes both comparisons false and would
  // slip past the second form.
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return "cell size must be positive";
  if (!(s.agentHeight > 0.0f) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f))
    return "agent height must be positive, radius and climb not negative";
  if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must be 16 to 1024 cells";
  return {};
}

int ceilLog2(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// The per-tile Recast configuration, following the settings in scene units.
rcConfig tileConfig(const NavBuildSettings& s) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes to the strict side: height and radius up, climb down. With the default settings,
  // 2.0 / 0.2 gives 10 cells of height, 0.9 / 0.2 = 4.5 gives 4 of climb and 0.5 / 0.3 = 1.67
  // gives 2 of radius.
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / c.cs);
  c.maxSimplificationError = s.edgeMaxError;
  c.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  c.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.tileSize = s.tileSize;
  c.borderSize = c.walkableRadius + 3;  // tiles overlap so that erosion meets at seams
  c.width = c.tileSize + c.borderSize * 2;
  c.height = c.width;
  c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : c.cs * s.detailSampleDistance;
  c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
  return c;
}

// Borrowed views of the whole geometry, plus the list that picks this tile's share. The numbers in
// triangles count triangles of the whole geometry, so they index areas directly and indices at
// three times their value.
struct TileInput {
  const float* verts;
  const std::vector<uint32_t>* indices;
  const std::vector<unsigned char>* areas;
  const std::vector<int>* triangles;  // the triangles touching this tile
  const std::vector<NavGeometry::Solid>* solids;
};

// The convex hull on the xz plane (Andrew's monotone chain); Recast's point-in-polygon
// test does not mind the winding.
std::vector<glm::vec3> outlineOf(std::vector<glm::vec3> pts) {
  std::sort(pts.begin(), pts.end(), [](const glm::vec3& a, const glm::vec3& b) {
    return a.x < b.x || (a.x == b.x && a.z < b.z);
  });
  auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  if (pts.size() < 3) return pts;
  std::vector<glm::vec3> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Second half of the hull, right to left, starting at the last point but one because the last is
  // already on it. The limit t keeps the first half from being popped.
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The second pass ends on the starting point again, so the repeat is cut. If the points all
  // coincide or lie exactly on a line, fewer than three remain and buildTile skips the outline.
  hull.resize(k - 1);
  for (glm::vec3& p : hull) p.y = 0.0f;
  return hull;
}

// Builds one tile's Detour data; nullptr (and size 0) when the tile has no walkable
// polygons. Returns false only on a failure worth reporting.
bool buildTile(RecastContext& ctx, const NavBuildSettings& s, rcConfig cfg, const TileInput& in,
               int tx, int ty, unsigned char** data, int* size) {
  *data = nullptr;
  *size = 0;
  if (in.triangles->empty()) return true;

  std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  for (int t : *in.triangles) {
    // t counts triangles, so its indices start at t * 3, and each index is scaled by 3 again
    // because verts is a flat run of floats: triangle 7 reads indices 21 to 23, and vertex 5
    // starts at float 15.
    const uint32_t* tri = &(*in.indices)[static_cast<size_t>(t) * 3];
    if (!rcRasterizeTriangle(&ctx, in.verts + tri[0] * 3, in.verts + tri[1] * 3,
                             in.verts + tri[2] * 3, (*in.areas)[t], *solid, cfg.walkableClimb))
      return false;
  }
  // Drop what an agent cannot stand on: ledges, low ceilings; keep kerbs it can step over.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // These two run after the kerb filter because they take walkable marks away, including ones that
  // filter has just given.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return false;
  solid.reset();
  // Obstacles are solid: no ground inside them, even where their hollow shell left room.
  for (const NavGeometry::Solid& o : *in.solids)
    if (o.outline.size() >= 3)
      rcMarkConvexPolyArea(&ctx, &o.outline[0].x, static_cast<int>(o.outline.size()),
                           o.minY - s.agentMaxClimb, o.maxY, RC_NULL_AREA, *chf);
  // Runs after the solids are marked, so the agent radius is kept clear around obstacles too.
  // Eroding first would let the mesh touch their outlines.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return false;

  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return false;
  if (cset->nconts == 0) return true;

  std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return false;
  if (pmesh->npolys == 0) return true;
  // Polygons hold 16-bit vertex numbers, and 0xffff marks an unused slot. Checking here gives a
  // clear message before Detour refuses the tile.
  if (pmesh->nverts >= 0xffff) {
    ctx.log(RC_LOG_ERROR, "tile (%d, %d) has too many vertices; use a smaller tile size", tx, ty);
    return false;
  }
  // Recast leaves the flags for the caller to fill. The default filter rejects a polygon whose
  // flags are 0, so queries would not find it.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // Only borrows the arrays of pmesh and dmesh; dtCreateNavMeshData copies them into one block, so
  // both can be freed on return. The fields left at zero mean there are no off-mesh links.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // Recast has already taken the border off these bounds, so they are the tile's own, unlike the
  // widened ones in cfg.
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, data, size)) {
    ctx.log(RC_LOG_ERROR, "tile (%d, %d): Detour could not pack the tile", tx, ty);
    return false;
  }
  return true;
}

const float* raw(const glm::vec3& v) { return &v.x; }
glm::vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

// Detour picks among polygons whose bounds touch the box, so its nearest point can lie
// outside the box; callers asked for a point within it.
bool withinBox(const glm::vec3& p, const glm::vec3& centre, const glm::vec3& half) {
  constexpr float kSlack = 1e-3f;
  return std::abs(p.x - centre.x) <= half.x + kSlack &&
         std::abs(p.y - centre.y) <= half.y + kSlack && std::abs(p.z - centre.z) <= half.z + kSlack;
}

}  // namespace

void NavGeometry::add(const std::vector<glm::vec3>& verts, const std::vector<uint32_t>& tris,
                      bool isWalkable) {
  // Indices in tris count from this object's first vertex, so they are shifted past the vertices
  // already stored: with 8 present, index 2 becomes 10.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (uint32_t i : tris) indices.push_back(base + i);
  walkable.resize(indices.size() / 3, isWalkable ? 1 : 0);
  if (isWalkable || verts.size() < 3) return;
  Solid solid;
  solid.outline = outlineOf(verts);
  solid.minY = solid.maxY = verts.front().y;
  for (const glm::vec3& v : verts) {
    solid.minY = std::min(solid.minY, v.y);
    solid.maxY = std::max(solid.maxY, v.y);
  }
  solids.push_back(std::move(solid));
}

void NavGeometry::append(const NavGeometry& other) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
  // Fills in flags this geometry lacks before the other's are added, so flags and triangles stay
  // in step. With 4 unflagged triangles here and 2 in other, 6 - 2 = 4 ones come first, then the
  // other's 2.
  walkable.resize(indices.size() / 3 - other.triangleCount(), 1);
  if (other.walkable.empty())
    walkable.resize(indices.size() / 3, 1);
  else
    walkable.insert(walkable.end(), other.walkable.begin(), other.walkable.end());
  solids.insert(solids.end(), other.solids.begin(), other.solids.end());
}

float NavMesh::Path::length() const {
  float sum = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 d = corners[i] - corners[i - 1];
    sum += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  return sum;
}

// The constructor and destructor live here because the header only declares dtQueryFilter, and
// unique_ptr needs the full type to delete it.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() {
  // The query points at the mesh, so it goes first. Both calls accept null, which a mesh dropped
  // halfway through build may still hold. Freeing the mesh also frees the tiles added with
  // DT_TILE_FREE_DATA.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& g, const NavBuildSettings& s, Log& log) {
  if (std::string problem = checkInput(g, s); !problem.empty()) {
    log.error("navigation: cannot build the mesh: " + problem);
    return nullptr;
  }
  RecastContext ctx(log);
  const float* verts = raw(g.vertices.front());
  const int nverts = static_cast<int>(g.vertices.size());
  const int ntris = static_cast<int>(g.triangleCount());

  // Area per triangle: the slope decides for walkable ones; obstacles never carry agents.
  std::vector<int> tris(g.indices.begin(), g.indices.end());
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  // Sets the area of triangles whose normal points up within the slope limit and leaves the others
  // at 0. The winding therefore matters: a triangle that faces down is not marked as ground.
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, verts, nverts, tris.data(), ntris, areas.data());
  for (int t = 0; t < ntris && !g.walkable.empty(); ++t)
    if (!g.walkable[t]) areas[t] = RC_NULL_AREA;

  float bmin[3], bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
  const int ts = s.tileSize;
  // Rounds up so that a partly filled tile at the edge counts: 130 cells with 64-cell tiles give
  // (130 + 63) / 64 = 3.
  const int tw = std::max(1, (gw + ts - 1) / ts), th = std::max(1, (gh + ts - 1) / ts);
  const int tileBits = ceilLog2(static_cast<unsigned>(std::max(1, tw * th)));
  if (tileBits > 14) {
    log.error("navigation: cannot build the mesh: " + std::to_string(tw * th) +
              " tiles are too many; raise the cell size or the tile size");
    return nullptr;
  }

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->settings_ = s;
  nav->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, bmin);
  params.tileWidth = ts * s.cellSize;
  params.tileHeight = ts * s.cellSize;
  params.maxTiles = 1 << tileBits;
  // With 3 by 3 tiles, 9 needs 4 bits: room for 16 tiles of up to 2^18 polygons each. The other 10
  // bits of a reference are Detour's salt, and its init fails with fewer. At the limit of 14 tile
  // bits, a tile can hold 256 polygons.
  params.maxPolys = 1 << (22 - tileBits);  // 32-bit poly refs: tile + poly bits <= 22
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(&params))) {
    log.error("navigation: cannot build the mesh: Detour could not start a mesh");
    return nullptr;
  }

  // Triangles per tile by their bounds, widened by the tile border.
  const rcConfig base = tileConfig(s);
  const float border = base.borderSize * s.cellSize;
  const float tileWorld = ts * s.cellSize;
  std::vector<std::vector<int>> perTile(static_cast<size_t>(tw * th));
  for (int t = 0; t < ntris; ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = verts + tris[t * 3 + k] * 3;
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    // A triangle goes to each tile whose bordered square its bounds touch. With tiles 19.2 wide
    // and a border of 1.5, one spanning 18 to 19 goes to tiles 0 and 1: 16.5 / 19.2 gives 0 and
    // 20.5 / 19.2 gives 1. The clamp holds triangles at the outer edge inside the grid.
    const int x0 = std::clamp(static_cast<int>((lo[0] - border - bmin[0]) / tileWorld), 0, tw - 1);
    const int x1 = std::clamp(static_cast<int>((hi[0] + border - bmin[0]) / tileWorld), 0, tw - 1);
    const int y0 = std::clamp(static_cast<int>((lo[1] - border - bmin[2]) / tileWorld), 0, th - 1);
    const int y1 = std::clamp(static_cast<int>((hi[1] + border - bmin[2]) / tileWorld), 0, th - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) perTile[static_cast<size_t>(y * tw + x)].push_back(t);
  }

  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      rcConfig cfg = base;
      rcVcopy(cfg.bmin, bmin);
      rcVcopy(cfg.bmax, bmax);
      cfg.bmin[0] = bmin[0] + x * tileWorld - border;
      cfg.bmin[2] = bmin[2] + y * tileWorld - border;
      cfg.bmax[0] = bmin[0] + (x + 1) * tileWorld + border;
      cfg.bmax[2] = bmin[2] + (y + 1) * tileWorld + border;
      const TileInput in{verts, &g.indices, &areas, &perTile[static_cast<size_t>(y * tw + x)],
                         &g.solids};
      unsigned char* data = nullptr;
      int size = 0;
      if (!buildTile(ctx, s, cfg, in, x, y, &data, &size)) {
        log.error("navigation: cannot build the mesh: tile (" + std::to_string(x) + ", " +
                  std::to_string(y) + ") failed");
        return nullptr;
      }
      if (!data) continue;
      // On success the mesh owns the block and frees it with the tile. When addTile fails the
      // block is still ours, hence the dtFree.
      if (dtStatusFailed(nav->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        log.error("navigation: cannot build the mesh: Detour refused a tile");
        return nullptr;
      }
      ++nav->tileCount_;
    }
  }
  nav->boundsMin_ = vec(bmin);
  nav->boundsMax_ = vec(bmax);
  if (!nav->finish(&log)) return nullptr;
  return nav;
}

bool NavMesh::finish(Log* log) {
  polygonCount_ = 0;
  for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
    // The cast picks the public const overload of getTile; the non-const one is private to
    // dtNavMesh. Unused slots have no header.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(i);
    if (tile && tile->header) polygonCount_ += tile->header->polyCount;
  }
  if (polygonCount_ == 0) {
    if (log)
      log->error(
          "navigation: cannot build the mesh: no walkable area (check slopes and agent size)");
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    if (log) log->error("navigation: cannot build the mesh: no memory for queries");
    return false;
  }
  return true;
}

NavPoint NavMesh::nearestPoint(const glm::vec3& point, const glm::vec3& halfExtents) const {
  NavPoint out;
  if (!finite(point) || !finite(halfExtents)) return out;
  dtPolyRef ref = 0;
  float nearest[3];
  // A search that finds nothing still succeeds, with ref 0, so ref is tested before nearest is
  // read.
  if (dtStatusSucceed(
          query_->findNearestPoly(raw(point), raw(halfExtents), filter_.get(), &ref, nearest)) &&
      ref && withinBox(vec(nearest), point, halfExtents)) {
    out.position = vec(nearest);
    out.polygon = ref;
  }
  return out;
}

NavMesh::Path NavMesh::findPath(const glm::vec3& from, const glm::vec3& to,
                                const glm::vec3& halfExtents) const {
  Path path;
  const NavPoint a = nearestPoint(from, halfExtents);
  const NavPoint b = nearestPoint(to, halfExtents);
  if (!a.valid() || !b.valid()) return path;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  // Gives the corridor of polygons through which findStraightPath then pulls the line. The search
  // writes to the node pool of query_ although this method is const, so two threads must not call
  // it on one mesh at once.
  const dtStatus st = query_->findPath(a.polygon, b.polygon, raw(a.position), raw(b.position),
                                       filter_.get(), polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return path;
  glm::vec3 end = b.position;
  // Detour also succeeds when the goal is out of reach and returns the way to the closest polygon
  // it found, so the last polygon is what tells the two cases apart.
  path.partial = polys[npolys - 1] != b.polygon;
  if (path.partial) {
    float clamped[3];
    query_->closestPointOnPoly(polys[npolys - 1], raw(b.position), clamped, nullptr);
    end = vec(clamped);
  }
  float straight[kMaxPathPolys * 3];
  int ncorners = 0;
  query_->findStraightPath(raw(a.position), raw(end), polys, npolys, straight, nullptr, nullptr,
                           &ncorners, kMaxPathPolys);
  path.corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) path.corners.push_back(vec(straight + i * 3));
  return path;
}

}  // namespace sky
