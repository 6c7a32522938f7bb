// Plain data of the physics world: body handles, shape and body descriptions, query
// results and contact events. The world itself is in physics_world.h.
//
// Units: metres, seconds, kilograms, newtons. Rotations are engine quaternions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/types.h"

namespace sky {

class MeshTree;

// A handle to a body of one PhysicsWorld. A removed body's handle stays invalid even
// when its slot is reused (the generation differs).
struct BodyId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 never names a body
  bool isNone() const { return generation == 0; }
  bool operator==(const BodyId&) const = default;
};

// Static bodies never move by themselves (ground, scenery, world-limit volumes); a
// kinematic body is moved by the game and pushes dynamic ones; dynamic bodies are
// simulated.
enum class Motion : uint8_t { Static, Kinematic, Dynamic };

enum class ShapeType : uint8_t { Box, Sphere, Capsule, TriangleMesh, HeightField };

enum class Axis : uint8_t { X, Y, Z };

// Triangles for static ground: three indices per triangle into `vertices`. `tree`, when
// set, is the collision tree made ahead for exactly these triangles (mesh_tree.h); a copy
// with other vertices must drop it.
struct TriangleMeshData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  std::shared_ptr<const MeshTree> tree;
};

// A regular grid of heights. Sample (column c, row r) lies at (c * cellSize,
// heights[r * columns + c], r * cellSize) in the shape's frame: columns run along +x,
// rows along +z.
struct HeightFieldData {
  int columns = 0;
  int rows = 0;
  float cellSize = 1.0f;
  std::vector<float> heights;
};

// One collision shape of a body, placed in the body's frame. A trigger shape reports
// overlaps and pushes nothing; a body's other shapes collide as usual. A triangle mesh or
// a height field must be the only shape of a static body. A shape may have a layer of its
// own (a child object's collider on its own layer, moving with its parent's body): it
// then collides and is found by queries as that layer, whatever the body's layer.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2.0f;                 // capsule: whole length, caps included
  Axis axis = Axis::Y;                 // capsule: the axis of its length
  std::shared_ptr<const TriangleMeshData> mesh;
  std::shared_ptr<const HeightFieldData> heightField;
  Vec3 position{0.0f, 0.0f, 0.0f};  // placement in the body's frame
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool isTrigger = false;
  int layer = -1;        // 0..31; -1: the body's layer, following it when it changes
  void* user = nullptr;  // the caller's tag for this shape (a collider)

  static ShapeDesc box(Vec3 halfExtents);
  static ShapeDesc sphere(float radius);
  static ShapeDesc capsule(float radius, float height, Axis axis = Axis::Y);
  static ShapeDesc triangleMesh(std::shared_ptr<const TriangleMeshData> mesh);
  static ShapeDesc heightFieldOf(std::shared_ptr<const HeightFieldData> field);
  ShapeDesc& at(Vec3 p, Quat q = Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    position = p;
    rotation = q;
    return *this;
  }
  ShapeDesc& trigger(bool on = true) {
    isTrigger = on;
    return *this;
  }
  ShapeDesc& onLayer(int l) {
    layer = l;
    return *this;
  }
};

// Everything a body starts with. Defaults are those of a fresh rigid body.
struct BodyDesc {
  Motion motion = Motion::Dynamic;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;          // kg, dynamic bodies
  float drag = 0.0f;          // per second: v *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // per second, the same rule on the angular velocity
  bool useGravity = true;
  int layer = 0;  // 0..31
  float friction = 0.6f;
  float restitution = 0.0f;
  std::vector<ShapeDesc> shapes;
  void* user = nullptr;  // the caller's tag for this body
  bool quiet = false;    // see PhysicsWorld::setQuiet; known from the start, it costs nothing
};

// Which shapes a query sees.
struct QueryFilter {
  uint32_t layerMask = 0xffffffffu;  // bit i: shapes on layer i
  bool includeTriggers = true;       // trigger shapes too
};

// One shape of one body, as found by a query or named by an event.
struct ShapeRef {
  BodyId body;
  int shape = 0;  // index into the body's shapes, in description order
  void* bodyUser = nullptr;
  void* shapeUser = nullptr;
};

struct BodyHit {
  ShapeRef what;
  Vec3 point{0.0f, 0.0f, 0.0f};
  Vec3 normal{0.0f, 0.0f, 0.0f};  // the surface normal at `point`, facing the ray's origin
  float distance = 0.0f;          // from the ray's origin along its direction
};

enum class ContactKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

struct ContactPoint {
  Vec3 pointOnA{0.0f, 0.0f, 0.0f};
  Vec3 pointOnB{0.0f, 0.0f, 0.0f};
  Vec3 normal{0.0f, 0.0f, 0.0f};  // unit, from B towards A
  float separation = 0.0f;        // negative while the shapes overlap
};

// One contact change between shape `a` and shape `b` (a's body has the lower slot).
// Trigger events (either shape a trigger) name both shapes; collision-enter events carry
// up to four points, kept beside the events (PhysicsWorld::eventPoints) so that the many
// trigger events of a crowd cost no room for points.
struct ContactEvent {
  static constexpr int kMaxPoints = 4;
  ContactKind kind = ContactKind::TriggerEnter;
  ShapeRef a;
  ShapeRef b;
  int pointCount = 0;
  int firstPoint = 0;  // index of the first point in the points of its batch
};

}  // namespace sky
