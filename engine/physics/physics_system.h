// The scene's physics: one PhysicsWorld per scene, fed by its Rigidbody and Collider
// components. installPhysics (physics_module.h) gives every new scene one.
//
// Who calls what, and when (see Engine::stepFrame):
//   stage 2, each fixed step: every component's onPhysicsStep, then physicsStep(dt):
//     transforms and fields changed by the game go to the bodies, the world steps by the
//     fixed step, moved bodies write their pose to their transforms; then
//     afterPhysicsStep(): the step's trigger and collision callbacks, delivered to the
//     components of both objects (each collider's object and, when different, its rigid
//     body's), in the order the world reports them; objects being destroyed hear none.
//   Disabling or destroying a collider inside a trigger delivers the exit at once.
//   Queries (raycast, overlapSphere) may come at any time; the first of each frame first
//   brings moved transforms into the world.
#pragma once

#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace sky {

class Collider;
class Rigidbody;

class PhysicsSystem : public SceneSystem {
 public:
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;

  // The scene's system, or nullptr when physics was not installed.
  static PhysicsSystem* of(Scene& scene) { return scene.system<PhysicsSystem>(); }

  void physicsStep(float dt) override;
  void afterPhysicsStep() override;

  // ---- layers: all pairs collide unless told otherwise ----
  void setLayersCollide(int a, int b, bool collide) { world_.setLayersCollide(a, b, collide); }
  // By name; false (and a logged error) for a name the layer table does not hold.
  bool setLayersCollide(std::string_view a, std::string_view b, bool collide);
  bool layersCollide(int a, int b) const { return world_.layersCollide(a, b); }

  // ---- queries ----
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               uint32_t layerMask = kAllLayers, bool includeTriggers = true);
  // Every collider hit, nearest first; `hits` is cleared first, its storage reused.
  int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                 float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                 bool includeTriggers = true);
  // Every collider touching the sphere; `found` is cleared first, its storage reused.
  int overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& found,
                    uint32_t layerMask = kAllLayers, bool includeTriggers = true);
  // Brings every moved transform and changed field into the world now.
  void syncTransforms();

  PhysicsWorld& world() { return world_; }

  // ---- Collider and Rigidbody, when they become enabled and when they stop ----
  void attach(Collider& c);
  void detach(Collider& c);
  void attach(Rigidbody& r);
  void detach(Rigidbody& r);

 private:
  // A stamp no transform has: what is added is compared in full at its first sync.
  static constexpr uint64_t kNeverSynced = ~uint64_t(0);
  Rigidbody* ownerOf(Collider& c) const;
  void addShape(Collider& c, Rigidbody* owner);
  void removeShape(Collider& c);
  static Collider::Applied appliedOf(const Collider& c, const Rigidbody* owner);
  bool describeShape(Collider& c, Rigidbody* owner, ShapeDesc& desc);
  // `bodyMoved`: its rigid body's transform changed since the last sync.
  void syncCollider(Collider& c, bool bodyMoved);
  void syncBody(Rigidbody& r);
  void resync(Rigidbody& r);  // synced in full at the next sync
  void writeBack();
  void syncForQuery();
  void deliver();
  void collectReceivers(Collider& self, Rigidbody* body);
  void deliverTrigger(bool enter, Collider& self, Rigidbody* body, Collider& other);
  void deliverCollision(const Collision& c);
  void fillHit(const BodyHit& in, RaycastHit& out) const;
  QueryFilter filter(uint32_t layerMask, bool includeTriggers) const;
  template <class T>
  static void swapRemove(std::vector<T*>& list, T& item);

  Scene& scene_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;
  // Per entry of bodies_, in its order: its transform and that transform's two stamps at
  // the body's last sync (kNeverSynced: sync it next time).
  struct SyncMark {
    const Transform* transform;
    uint64_t stamp;
    uint64_t below;
  };
  std::vector<SyncMark> marks_;
  std::vector<Collider*> statics_;  // colliders with a static body of their own
  std::vector<ContactEvent> delivering_;
  std::vector<ContactPoint> deliveringPoints_;
  std::vector<BodyHit> bodyHits_;
  std::vector<ShapeRef> shapeRefs_;
  std::vector<Component*> receivers_;
  bool inDelivery_ = false;
  long syncedFrame_ = -1;
};

}  // namespace sky
