// PhysicsWorld: body settings and the layer collision table.
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/body_record.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"

namespace sky {

// ---------------------------------------------------------------- settings

Motion PhysicsWorld::motion(BodyId id) const {
  // An id that find() does not resolve reads as Static, so callers need no check of their own; the
  // other getters here fall back to neutral values in the same way.
  const Body* b = find(id);
  return b ? b->motion : Motion::Static;
}

void PhysicsWorld::setMotion(BodyId id, Motion m) {
  Body* b = find(id);
  if (!b || b->motion == m) return;
  // All shapes are checked before anything changes, so a refused call leaves the body as it was.
  for (const ShapeRecord& r : b->shapes)
    if (r.shape && r.concave() && m != Motion::Static) {
      if (log_) log_->error("physics: a body with a triangle mesh or height field stays static");
      return;
    }
  // Set before the rebuild, which depends on the new motion.
  b->motion = m;
  rebuildShape(*b);  // only static bodies keep a shape's placement outside a compound
  reinsert(*b);
}

float PhysicsWorld::mass(BodyId id) const {
  const Body* b = find(id);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float m) {
  Body* b = find(id);
  if (!b) return;
  // Zero, negative, infinite and NaN masses are refused and the old mass stays.
  if (!std::isfinite(m) || m <= 0) {
    if (log_)
      log_->error("physics: mass " + std::to_string(m) + " must be positive; kept " +
                  std::to_string(b->mass));
    return;
  }
  // Kept whatever the motion, but handed on to Bullet only while the body is dynamic.
  b->mass = m;
  if (b->motion == Motion::Dynamic) applyMassProps(*b);
}

float PhysicsWorld::drag(BodyId id) const {
  const Body* b = find(id);
  return b ? b->drag : 0.0f;
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
  Body* b = find(id);
  // A negative or non-finite drag is ignored without a log line, unlike a bad mass.
  if (b && std::isfinite(drag) && drag >= 0) b->drag = drag;
}

float PhysicsWorld::angularDrag(BodyId id) const {
  const Body* b = find(id);
  return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
  Body* b = find(id);
  if (b && std::isfinite(drag) && drag >= 0) b->angularDrag = drag;
}

bool PhysicsWorld::useGravity(BodyId id) const {
  const Body* b = find(id);
  return b && b->useGravity;
}

void PhysicsWorld::setUseGravity(BodyId id, bool on) {
  Body* b = find(id);
  if (!b || b->useGravity == on) return;
  b->useGravity = on;
  applyMassProps(*b);
}

int PhysicsWorld::layer(BodyId id) const {
  const Body* b = find(id);
  return b ? b->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  Body* b = find(id);
  if (!b || b->layer == layer) return;
  if (layer < 0 || layer >= kLayerCount) {
    if (log_) log_->error("physics: layer " + std::to_string(layer) + " is outside 0..31");
    return;
  }
  b->layer = layer;
  bool reshaped = false;
  // Only shapes with a negative desc.layer follow the body. Moving a body from layer 3 to 5 takes
  // a shape with -1 along to 5, while one set to 7 stays on 7.
  for (ShapeRecord& r : b->shapes)
    if (r.desc.layer < 0 && r.shape) {
      r.layer = layer;
      if (!r.concave()) {
        // A shared shape carries its layer for every body using it: take one of the new layer.
        std::string ignored;  // reported when the shape was first built
        buildShape(r, ignored);
        shareShape(r);
        reshaped = true;
      }
      tagShape(r);
    }
  // Done once after the loop, so the body's shape is put together from the replacements however
  // many there were.
  if (reshaped) rebuildShape(*b);
  reinsert(*b);  // new pairs for the new layers
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  // Edits a copy and passes it on, so setLayerTable can compare it with the current table. Both
  // directions must change: for layers 2 and 5, bit 5 of row 2 and bit 2 of row 5.
  std::array<uint32_t, kLayerCount> rows = layerRows_;
  if (collide) {
    rows[a] |= 1u << b;
    rows[b] |= 1u << a;
  } else {
    rows[a] &= ~(1u << b);
    rows[b] &= ~(1u << a);
  }
  setLayerTable(rows);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (layerRows_[a] >> b) & 1u;
}

// Keeps a pair only when both rows agree: if row 2 has bit 5 but row 5 lacks bit 2, the two layers
// do not collide.
void PhysicsWorld::setLayerTable(const std::array<uint32_t, kLayerCount>& rows) {
  std::array<uint32_t, kLayerCount> sym{};
  for (int i = 0; i < kLayerCount; ++i)
    for (int j = 0; j < kLayerCount; ++j)
      if (((rows[i] >> j) & 1u) && ((rows[j] >> i) & 1u)) sym[i] |= 1u << j;
  // An unchanged table returns here, sparing the reinsertion of all bodies.
  if (sym == layerRows_) return;
  layerRows_ = sym;
  // Bodies already in the world are reinserted so their pairs follow the new table; dead slots and
  // bodies outside the world are left alone.
  for (uint32_t i = 0; i < slotCount_; ++i)
    if (Body& b = body(i); b.alive && b.inWorld) reinsert(b);
}

}  // namespace sky
