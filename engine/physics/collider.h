// Colliders: the shapes of scene objects. A collider belongs to the nearest Rigidbody on
// its object or above it and moves with it; without one it is static (scenery, ground,
// trigger volumes), placed where its transform is. Sizes are in the object's own units
// and scale with its transform.
//
// Fields (scene names): every collider "isTrigger", "center"; BoxCollider "size";
// SphereCollider "radius"; CapsuleCollider "radius", "height" (caps included),
// "direction" (0 = x, 1 = y, 2 = z); MeshCollider "mesh" and TerrainCollider "terrain"
// (content data by name; see physics_module.h). Mesh and terrain colliders are static
// ground: under a Rigidbody they are refused with a logged error.
//
// Who calls what, and when: enabling a collider (with its object) puts its shape into the
// scene's PhysicsSystem, disabling takes it out; changed fields and moved transforms are
// picked up before the next physics step (or the next query of a frame).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace sky {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger) {
    isTrigger_ = trigger;
    changed();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    changed();
  }
  // The Rigidbody this collider moves with; nullptr for a static collider.
  Rigidbody* attachedRigidbody() const { return rigidbody_; }

  // The shape in the object's frame, sizes scaled by `scale`; false when the collider
  // has nothing to collide with (no mesh data).
  virtual bool shape(Vec3 scale, ShapeDesc& out) const = 0;

  // What a shape is made from, to notice changes of the fields.
  struct Params {
    Vec3 size{0.0f};
    float radius = 0, height = 0;
    int direction = 0;
    const void* data = nullptr;
    bool operator==(const Params&) const = default;
  };
  virtual Params params() const = 0;

 protected:
  // A field changed: the physics looks at the collider again at its next sync.
  void changed();
  bool isTrigger_ = false;
  Vec3 center_{0.0f, 0.0f, 0.0f};

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while the collider is in the world
  Rigidbody* rigidbody_ = nullptr;
  BodyId body_;  // its own static body, or its rigid body's
  int shape_ = -1;
  int index_ = -1;  // in the system's list of static colliders, or the rigid body's
  // What the world was last given, to notice changes.
  struct Applied {
    Params params;
    Vec3 center{0.0f};
    bool trigger = false;
    Vec3 scale{1.0f};
    Vec3 position{0.0f};  // of a static collider's object; in its rigid body's frame otherwise
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;
    bool operator==(const Applied&) const = default;
  };
  Applied applied_;
  uint64_t syncedStamp_ = 0;  // its placement's changeStamp (in its body) at the last sync
  uint8_t appliedHearing_ = kTriggerEvents;  // of its own static body, as last told
};

class BoxCollider : public Collider {
  SKY_COMPONENT(BoxCollider)
 public:
  void describe(Fields& f) override;
  bool shape(Vec3 scale, ShapeDesc& out) const override;
  Params params() const override;
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) {
    size_ = s;
    changed();
  }

 private:
  Vec3 size_{1.0f, 1.0f, 1.0f};
};

class SphereCollider : public Collider {
  SKY_COMPONENT(SphereCollider)
 public:
  void describe(Fields& f) override;
  bool shape(Vec3 scale, ShapeDesc& out) const override;
  Params params() const override;
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    changed();
  }

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  SKY_COMPONENT(CapsuleCollider)
 public:
  void describe(Fields& f) override;
  bool shape(Vec3 scale, ShapeDesc& out) const override;
  Params params() const override;
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    changed();
  }
  float height() const { return height_; }
  void setHeight(float h) {
    height_ = h;
    changed();
  }
  int direction() const { return direction_; }
  void setDirection(int axis) {
    direction_ = axis;
    changed();
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class MeshCollider : public Collider {
  SKY_COMPONENT(MeshCollider)
 public:
  void describe(Fields& f) override;
  bool shape(Vec3 scale, ShapeDesc& out) const override;
  Params params() const override;
  const std::shared_ptr<const TriangleMeshData>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const TriangleMeshData> mesh) {
    mesh_ = std::move(mesh);
    changed();
  }

 private:
  std::shared_ptr<const TriangleMeshData> mesh_;
};

class TerrainCollider : public Collider {
  SKY_COMPONENT(TerrainCollider)
 public:
  void describe(Fields& f) override;
  bool shape(Vec3 scale, ShapeDesc& out) const override;
  Params params() const override;
  const std::shared_ptr<const HeightFieldData>& terrain() const { return terrain_; }
  void setTerrain(std::shared_ptr<const HeightFieldData> terrain) {
    terrain_ = std::move(terrain);
    changed();
  }

 private:
  std::shared_ptr<const HeightFieldData> terrain_;
};

}  // namespace sky
