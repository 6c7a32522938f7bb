// Internal to engine/physics: building Bullet shapes from descriptions, and the exact
// point and sphere tests that explosions and overlap queries use.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/body_record.h"

namespace sky {

// Fills r.shape (and r.meshInterface, r.local) from r.desc. Out-of-range sizes are
// clamped and reported in `error`; unusable data (an empty mesh, a height field whose
// sample count does not match) leaves r.shape empty and returns false.
bool buildShape(ShapeRecord& r, std::string& error);
// Whether Bullet can take the mesh (what is wrong is added to `error`), with the bounds of
// the vertices its triangles use.
bool checkMesh(const TriangleMeshData& m, btVector3& lo, btVector3& hi, std::string& error);
// Bullet's view of the mesh's arrays (which must outlive it).
std::unique_ptr<btTriangleIndexVertexArray> meshInterfaceOf(const TriangleMeshData& m);
// Where a shape of this description sits in its body; a bad placement is reported in
// `error` and replaced by the identity's part. Allocates only to report.
btTransform shapePlacement(const ShapeDesc& d, std::string& error);

// Distance from world point `p` to a convex shape placed at `shapeWorld`; 0 inside.
float distanceToConvex(const ShapeRecord& r, const btTransform& shapeWorld, const btVector3& p);

// Whether a sphere (world centre `c`, radius `radius`) touches the shape at
// `shapeWorld`; touching surfaces count.
bool sphereTouches(const ShapeRecord& r, const btTransform& shapeWorld, const btVector3& c,
                   float radius);

// The point of triangle (a, b, c) nearest to p.
btVector3 closestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c);

}  // namespace sky
