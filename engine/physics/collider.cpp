/*
 * Turns collider fields and the object's scale into the shape descriptions that the physics is
 * built from. Enabling attaches a collider to the scene's PhysicsSystem and disabling detaches it.
 * In between, params() gives a small value to compare for changes, while shape() does the real
 * work and may copy whole meshes. Every shape() scales the center with its signs kept, so a
 * mirrored object mirrors the offset too.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"

namespace sky {

namespace {

Vec3 absolute(Vec3 v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
float largest(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// An exact comparison: a scale of 1.0001 already costs a scaled copy of the mesh or terrain.
bool unit(Vec3 s) { return s == Vec3(1.0f); }

}  // namespace

// ---------------------------------------------------------------- Collider

void Collider::describe(Fields& f) {
  Component::describe(f);
  f.field("isTrigger", isTrigger_);
  f.field("center", center_);
}

// Field changes are noted on the transform, so they are noticed the same way as moves.
void Collider::changed() { transform().noteChange(); }

void Collider::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(scene())) s->attach(*this);
}

void Collider::onDisable() {
  // system_ is set only while attached, so a collider that never got into a system is skipped.
  if (system_) system_->detach(*this);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("size", size_);
}

Collider::Params BoxCollider::params() const {
  Params p;
  p.size = size_;
  return p;
}

bool BoxCollider::shape(Vec3 scale, ShapeDesc& out) const {
  // Half extents, never negative: size (2, 1, 1) at scale (-1, 3, 1) gives (1, 1.5, 0.5).
  out = ShapeDesc::box(0.5f * absolute(size_ * scale));
  out.position = center_ * scale;
  return true;
}

void SphereCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("radius", radius_);
}

Collider::Params SphereCollider::params() const {
  Params p;
  p.radius = radius_;
  return p;
}

bool SphereCollider::shape(Vec3 scale, ShapeDesc& out) const {
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, -3, 2) gives
  // 1.5.
  out = ShapeDesc::sphere(radius_ * largest(scale));
  out.position = center_ * scale;
  return true;
}

void CapsuleCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("radius", radius_);
  f.field("height", height_);
  f.field("direction", direction_);
}

Collider::Params CapsuleCollider::params() const {
  Params p;
  p.radius = radius_;
  p.height = height_;
  p.direction = direction_;
  return p;
}

bool CapsuleCollider::shape(Vec3 scale, ShapeDesc& out) const {
  // Keeps s[axis] in range whatever number the scene holds; 5 counts as 2.
  const int axis = std::clamp(direction_, 0, 2);
  const Vec3 s = absolute(scale);
  // The wider of the two axes across the capsule scales its radius: along y, radius 0.5 and height
  // 2 at scale (1, 3, 2) become 1 and 6.
  const float across = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
  out = ShapeDesc::capsule(radius_ * across, height_ * s[axis], static_cast<Axis>(axis));
  out.position = center_ * scale;
  return true;
}

void MeshCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("mesh", mesh_);
}

Collider::Params MeshCollider::params() const {
  Params p;
  // Compared by address: another mesh is noticed, an edit within the same one is not.
  p.data = mesh_.get();
  return p;
}

bool MeshCollider::shape(Vec3 scale, ShapeDesc& out) const {
  if (!mesh_) return false;
  std::shared_ptr<const TriangleMeshData> mesh = mesh_;
  if (!unit(scale)) {  // a scaled copy; the content stays shared and unchanged
    auto scaled = std::make_shared<TriangleMeshData>(*mesh_);
    for (Vec3& v : scaled->vertices) v *= scale;
    scaled->tree.reset();  // made for the unscaled triangles
    mesh = std::move(scaled);
  }
  out = ShapeDesc::triangleMesh(std::move(mesh));
  out.position = center_ * scale;
  return true;
}

void TerrainCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("terrain", terrain_);
}

Collider::Params TerrainCollider::params() const {
  Params p;
  p.data = terrain_.get();
  return p;
}

// A height field scales with x (its cells, square) and y (its heights).
bool TerrainCollider::shape(Vec3 scale, ShapeDesc& out) const {
  if (!terrain_) return false;
  std::shared_ptr<const HeightFieldData> field = terrain_;
  if (!unit(scale)) {
    auto scaled = std::make_shared<HeightFieldData>(*terrain_);
    // At scale (3, 0.5, 7) cells of 2 become 6 and heights halve; the 7 moves only the center.
    scaled->cellSize *= std::fabs(scale.x);
    for (float& h : scaled->heights) h *= scale.y;
    field = std::move(scaled);
  }
  out = ShapeDesc::heightFieldOf(std::move(field));
  out.position = center_ * scale;
  return true;
}

}  // namespace sky
