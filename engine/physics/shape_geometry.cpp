/*
 * Turns shape descriptions into Bullet collision shapes and answers distance and contact questions
 * about the finished shapes. buildShape sets the record's placement first, then picks a builder by
 * type; sizes pass through positive(), which repairs them and adds a note to the error text, while
 * mesh and height field data is checked and refused if unusable. Bullet keeps pointers into the
 * mesh and height arrays, so the record's description has to outlive the shape. The queries move
 * the world point into the shape's own frame: convex shapes use closed formulas, concave ones test
 * triangles with closestPointOnTriangle.
 */
#include "engine/physics/shape_geometry.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/mesh_tree.h"

namespace sky {

namespace {

constexpr float kMinSize = 0.001f;      // smallest radius or half extent, metres
constexpr float kBoxMargin = 0.04f;     // Bullet's usual convex margin
constexpr float kMaxCoordinate = 1e6f;  // larger values are treated as bad data

bool finite(float v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate; }

// A size that must be positive: bad values become `fallback`, tiny ones kMinSize.
float positive(float v, float fallback, const char* what, std::string& error) {
  if (!finite(v)) {
    error += std::string(what) + " is not a finite number; ";
    return fallback;
  }
  if (v < kMinSize) {
    error += std::string(what) + " must be positive; ";
    // A negative size keeps its magnitude: -0.3 becomes 0.3, while 0 becomes 0.001.
    return std::max(std::fabs(v), kMinSize);
  }
  return v;
}

btCollisionShape* buildBox(const ShapeDesc& d, std::string& error) {
  const btVector3 h(positive(d.halfExtents.x, 0.5f, "box half extent x", error),
                    positive(d.halfExtents.y, 0.5f, "box half extent y", error),
                    positive(d.halfExtents.z, 0.5f, "box half extent z", error));
  // The half extents include the margin, so a smallest half extent of 0.05 gives a margin of
  // 0.025, and 0.5 gives the full 0.04.
  auto* box = new btBoxShape(h);
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  box->setMargin(std::min(kBoxMargin, 0.5f * std::min({h.x(), h.y(), h.z()})));
  return box;
}

btCollisionShape* buildCapsule(const ShapeDesc& d, std::string& error) {
  const float r = positive(d.radius, 0.5f, "capsule radius", error);
  const float height = finite(d.height) ? d.height : 2.0f * r;
  // The description's height spans the whole capsule, caps included, but Bullet wants the cylinder
  // between the cap centres. Radius 0.5 and height 2 give a cylinder of 1; a height below 1 gives
  // 0, which is a sphere.
  const float cylinder = std::max(0.0f, height - 2.0f * r);
  switch (d.axis) {
    case Axis::X:
      return new btCapsuleShapeX(r, cylinder);
    case Axis::Z:
      return new btCapsuleShapeZ(r, cylinder);
    case Axis::Y:
      break;
  }
  return new btCapsuleShape(r, cylinder);
}

}  // namespace

bool checkMesh(const TriangleMeshData& m, btVector3& lo, btVector3& hi, std::string& error) {
  if (m.indices.size() < 3 || m.vertices.empty()) {
    error += "triangle mesh has no triangles; ";
    return false;
  }
  if (m.indices.size() % 3 != 0) {
    error += "triangle mesh index count is not a multiple of 3; ";
    return false;
  }
  // Bullet counts in int. This bound also keeps every index that passes the range check below
  // representable as an int.
  if (m.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      m.indices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error += "triangle mesh is too large; ";
    return false;
  }
  for (const Vec3& v : m.vertices)
    if (!finite(v.x) || !finite(v.y) || !finite(v.z)) {
      error += "triangle mesh has a non-finite vertex; ";
      return false;
    }
  // The bounds as Bullet would find them: it asks each triangle for its farthest corner
  // along each of six directions, a pass over all of them for each one.
  Vec3 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
  // Bounds grow from the indexed vertices alone, so a stray unused vertex cannot inflate them. The
  // range check has to come before the vertex is read. On failure lo and hi are left unset.
  for (uint32_t i : m.indices) {
    if (i >= m.vertices.size()) {
      error += "triangle mesh index " + std::to_string(i) + " is out of range; ";
      return false;
    }
    a = glm::min(a, m.vertices[i]);
    b = glm::max(b, m.vertices[i]);
  }
  lo = btVector3(a.x, a.y, a.z);
  hi = btVector3(b.x, b.y, b.z);
  return true;
}

// Copies no arrays: the result points into m. The counts are narrowed to int unchecked, so run
// checkMesh first.
std::unique_ptr<btTriangleIndexVertexArray> meshInterfaceOf(const TriangleMeshData& m) {
  // Bullet reads, never writes, through these pointers.
  return std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m.indices.size() / 3),
      reinterpret_cast<int*>(const_cast<uint32_t*>(m.indices.data())), 3 * sizeof(uint32_t),
      static_cast<int>(m.vertices.size()),
      reinterpret_cast<btScalar*>(const_cast<Vec3*>(m.vertices.data())), sizeof(Vec3));
}

namespace {

bool buildMesh(ShapeRecord& rec, std::string& error) {
  const TriangleMeshData* m = rec.desc.mesh.get();
  btVector3 lo, hi;
  if (!m) {
    error += "triangle mesh has no triangles; ";
    return false;
  }
  if (!checkMesh(*m, lo, hi, error)) return false;
  // The data lives as long as the description does (the record holds it).
  auto owned = meshInterfaceOf(*m);
  btTriangleIndexVertexArray* iface = owned.get();
  // Must happen before the shape is constructed, because its constructor takes the premade bounds
  // if there are any and otherwise computes them itself.
  iface->setPremadeAabb(lo, hi);
  // Moving the owner leaves iface valid; the object itself stays where it is.
  rec.meshInterface = std::move(owned);
  // A tree made ahead for these triangles is shared, not built again; the description
  // holds the mesh and with it the tree for as long as the shape lives.
  if (const MeshTree* tree = m->tree.get();
      tree && tree->bvh() && tree->triangles() == m->indices.size() / 3) {
    // The last argument turns off building a tree, since setOptimizedBvh accepts one only on a
    // shape that has none. The shape does not own a tree given this way. The count test above
    // rejects a tree of another size: 36 indices need a tree of 12 triangles.
    auto* shape = new btBvhTriangleMeshShape(iface, true, false);
    shape->setOptimizedBvh(tree->bvh());
    rec.shape.reset(shape);
    return true;
  }
  // Without a matching tree the constructor builds one here, which takes time on large meshes.
  rec.shape.reset(new btBvhTriangleMeshShape(iface, true));
  return true;
}

bool buildHeightField(ShapeRecord& rec, std::string& error) {
  const HeightFieldData* h = rec.desc.heightField.get();
  // The minimum sizes are tested first, so negative counts never reach the casts, and multiplying
  // as size_t keeps large grids from overflowing int.
  if (!h || h->columns < 2 || h->rows < 2 ||
      h->heights.size() != static_cast<size_t>(h->columns) * static_cast<size_t>(h->rows)) {
    error += "height field needs at least 2 x 2 samples and exactly columns x rows heights; ";
    return false;
  }
  if (!finite(h->cellSize) || h->cellSize <= 0) {
    error += "height field cell size must be positive; ";
    return false;
  }
  // Bullet needs the exact height range, both for the shape's bounds and for the centre it
  // subtracts.
  float lo = h->heights[0], hi = h->heights[0];
  for (float v : h->heights) {
    if (!finite(v)) {
      error += "height field has a non-finite height; ";
      return false;
    }
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The 1 makes y the up axis. Bullet reads the heights through this pointer for as long as the
  // shape lives and does not copy them.
  auto* field =
      new btHeightfieldTerrainShape(h->columns, h->rows, h->heights.data(), lo, hi, 1, false);
  field->setLocalScaling(btVector3(h->cellSize, 1.0f, h->cellSize));
  rec.shape.reset(field);
  // Bullet centres a height field on its bounds; our sample (0, 0) sits at the origin.
  const btVector3 centre(0.5f * (h->columns - 1) * h->cellSize, 0.5f * (lo + hi),
                         0.5f * (h->rows - 1) * h->cellSize);
  // Multiplying on the right applies the offset in the shape's own frame, before its rotation and
  // position. With 5 x 3 samples, cell size 2 and heights from 0 to 6 the centre is (4, 3, 2). It
  // adds to rec.local, so that must be freshly set, as buildShape does.
  rec.local = rec.local * btTransform(btQuaternion::getIdentity(), centre);
  return true;
}

// Distance from local point q to the segment along `axis` from -half to +half.
float distanceToSegment(const btVector3& q, int axis, float half) {
  btVector3 nearest(0, 0, 0);
  // The other two coordinates stay 0, so beyond an end the distance is measured to that end point:
  // with half 1 along y, (0, 3, 0) is 2 away.
  nearest[axis] = std::clamp(q[axis], -half, half);
  return (q - nearest).length();
}

// Collects the answer while Bullet walks the triangles near the sphere. Bullet offers no way to
// stop the walk, so after the first hit the remaining calls skip the costly test. Distances are
// compared squared to avoid a root, and equality counts as touching.
struct SphereTriangleTest : public btTriangleCallback {
  btVector3 centre;
  btScalar radius2;
  bool hit = false;
  void processTriangle(btVector3* t, int, int) override {
    if (!hit && (closestPointOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2)
      hit = true;
  }
};

}  // namespace

btTransform shapePlacement(const ShapeDesc& d, std::string& error) {
  Quat q = d.rotation;
  const float qn = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // A near-zero length cannot be normalised, and NaN fails the finite test. Rotation and position
  // are repaired separately, so a bad one does not discard the other.
  if (!std::isfinite(qn) || qn < 1e-6f) {
    error += "shape rotation is not a rotation; ";
    q = Quat(1, 0, 0, 0);
  } else {
    q = Quat(q.w / qn, q.x / qn, q.y / qn, q.z / qn);
  }
  Vec3 p = d.position;
  if (!finite(p.x) || !finite(p.y) || !finite(p.z)) {
    error += "shape position is not finite; ";
    p = Vec3(0.0f);
  }
  return toBt(p, q);
}

// True means that a shape was made, not that the description was clean: a repaired size still adds
// to error.
bool buildShape(ShapeRecord& r, std::string& error) {
  const ShapeDesc& d = r.desc;
  r.local = shapePlacement(d, error);
  // The old shape goes before the mesh interface it points to.
  r.shape.reset();
  r.meshInterface.reset();
  switch (d.type) {
    case ShapeType::Box:
      r.shape.reset(buildBox(d, error));
      return true;
    case ShapeType::Sphere:
      r.shape.reset(new btSphereShape(positive(d.radius, 0.5f, "sphere radius", error)));
      return true;
    case ShapeType::Capsule:
      r.shape.reset(buildCapsule(d, error));
      return true;
    case ShapeType::TriangleMesh:
      return buildMesh(r, error);
    case ShapeType::HeightField:
      return buildHeightField(r, error);
  }
  error += "unknown shape type; ";
  return false;
}

float distanceToConvex(const ShapeRecord& r, const btTransform& shapeWorld, const btVector3& p) {
  // Moving the point instead of the shape keeps distances unchanged, as the transform only rotates
  // and shifts.
  const btVector3 q = shapeWorld.invXform(p);
  switch (r.desc.type) {
    case ShapeType::Box: {
      const btVector3 h = static_cast<const btBoxShape*>(r.shape.get())->getHalfExtentsWithMargin();
      // How far the point sticks out past the box on each axis, 0 where it lies within. Half
      // extents of 1 and the point (4, 0, 5) give (3, 0, 4), a distance of 5.
      const btVector3 out(std::max(std::fabs(q.x()) - h.x(), btScalar(0)),
                          std::max(std::fabs(q.y()) - h.y(), btScalar(0)),
                          std::max(std::fabs(q.z()) - h.z(), btScalar(0)));
      return out.length();
    }
    case ShapeType::Sphere: {
      const float radius = static_cast<const btSphereShape*>(r.shape.get())->getRadius();
      return std::max(0.0f, q.length() - radius);
    }
    case ShapeType::Capsule: {
      const auto* c = static_cast<const btCapsuleShape*>(r.shape.get());
      const float radius = c->getRadius();
      // getHalfHeight covers the cylinder without its caps, so the capsule is the set of points
      // within one radius of that segment.
      return std::max(0.0f, distanceToSegment(q, c->getUpAxis(), c->getHalfHeight()) - radius);
    }
    case ShapeType::TriangleMesh:
    case ShapeType::HeightField:
      break;
  }
  // Concave shapes belong to static bodies, which explosions never move.
  return q.length();
}

bool sphereTouches(const ShapeRecord& r, const btTransform& shapeWorld, const btVector3& c,
                   float radius) {
  if (!r.concave()) return distanceToConvex(r, shapeWorld, c) <= radius;
  SphereTriangleTest test;
  test.centre = shapeWorld.invXform(c);
  test.radius2 = radius * radius;
  const btVector3 extent(radius, radius, radius);
  // The box around the sphere merely preselects triangles; the callback decides. Triangles are
  // surfaces, so a sphere wholly inside a closed mesh touches none of them.
  static_cast<const btConcaveShape*>(r.shape.get())
      ->processAllTriangles(&test, test.centre - extent, test.centre + extent);
  return test.hit;
}

// Ericson, Real-Time Collision Detection, 5.1.5: Voronoi regions of the triangle.
btVector3 closestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c) {
  // The regions are tried in the order a, b, ab, c, ac, bc, face. Each test relies on the earlier
  // ones having failed, so the order matters.
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  // Nearest to edge ab. With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,0), d1 is 4 and d3 is
  // -12, so the fraction is 4 / 16 and the result (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar denom = va + vb + vc;
  if (denom <= 0) return a;  // degenerate triangle
  // The projection falls inside the triangle, and v and w are the weights of b and c. For the same
  // triangle and p (1,1,5), vb and vc are 64 and va is 128, so both weights are 0.25 and the
  // result is (1,1,0).
  const btScalar v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

}  // namespace sky
