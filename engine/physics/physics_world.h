// PhysicsWorld: rigid bodies, triggers, layers, queries and contact events on Bullet.
//
// Index: bodies (add/remove/enable) · shapes · stepping and events · body state and
// forces · body settings · layers · queries.
//
// Shapes marked as triggers report overlaps (trigger enter/exit) and push nothing; the
// other shapes of the same body collide as usual. Shapes of one body never pair. Each
// shape collides and is found by queries as its own layer (the body's unless it names
// one). Kinematic and static bodies never push each other and report no collisions with
// each other; their trigger shapes report overlaps with both.
//
// One world per scene. The frame loop calls step(fixedDt) once per fixed step with no
// substeps, so the same calls give the same results, run after run. Everything here runs
// on the main thread. After the first steps of a stable scene, stepping and querying
// allocate nothing: buffers are kept and reused.
//
// Calls with a handle of a removed body do nothing and read as a body at rest at the
// origin; bad descriptions are logged as errors and replaced by safe values.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/physics/physics_types.h"

class btCollisionShape;
class btCompoundShape;

class btCollisionObject;
class btDiscreteDynamicsWorld;
struct btDbvtNode;

namespace sky {

class Log;
struct ShapeRecord;

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr float kMaxRayDistance = 1.0e5f;  // longer rays are cut to this
  static constexpr size_t kMaxShapes = 1024;        // per body

  explicit PhysicsWorld(Log* log = nullptr);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- bodies ----
  // A new body, in the simulation at once (queries see it before the next step).
  BodyId addBody(const BodyDesc& desc);
  // Removes the body; trigger pairs it was in get their exit event at once.
  void removeBody(BodyId id);
  bool contains(BodyId id) const;
  int bodyCount() const { return liveBodies_; }
  // A disabled body keeps its settings but leaves the simulation and the queries; its
  // trigger pairs get their exit events at once.
  void setEnabled(BodyId id, bool enabled);
  bool isEnabled(BodyId id) const;
  void* user(BodyId id) const;
  // A quiet body has nobody to tell of its trigger overlaps: a trigger pair of two quiet
  // bodies is not tested and never touches (no events). Bodies start not quiet.
  void setQuiet(BodyId id, bool quiet);
  // Who hears the body's trigger pairs: quiet when nobody hears enters or exits; when only
  // exits are heard, a pair it is in gives no enter event unless the other body hears
  // enters (a crowd entering a volume that waits for exits costs no events).
  void setHearing(BodyId id, bool enters, bool exits);

  // ---- the shapes of a body: an index names a shape until it is removed ----
  // A new shape (the index of a removed one may be reused); -1 when refused.
  int addShape(BodyId id, const ShapeDesc& shape);
  // Its pairs end at once (exits for trigger pairs).
  void removeShape(BodyId id, int shape);
  // New size, placement, layer or trigger flag; pairs that go on touching go on. A new
  // placement alone of a shape that shares its body is made in place, allocating nothing.
  void setShape(BodyId id, int shape, const ShapeDesc& desc);
  // A switched-off shape keeps its index; its pairs end at once.
  void setShapeEnabled(BodyId id, int shape, bool enabled);
  bool isShapeEnabled(BodyId id, int shape) const;
  bool isShapeTrigger(BodyId id, int shape) const;
  int shapeLayer(BodyId id, int shape) const;  // its own, or the body's; 0 for none
  int shapeCount(BodyId id) const;             // indices run below this; removed ones included
  void* shapeUser(BodyId id, int shape) const;

  // ---- stepping and events ----
  // One step of `dt` seconds: pending moves, forces and gravity, contacts, drag,
  // integration, then the contact events of this step are appended.
  void step(float dt);
  long stepCount() const { return stepCount_; }
  // Events since the last clearEvents(): those of the steps and of removals, in order.
  const std::vector<ContactEvent>& events() const { return events_; }
  // The contact points of those events: event e's are [e.firstPoint, + e.pointCount).
  const std::vector<ContactPoint>& eventPoints() const { return eventPoints_; }
  void clearEvents() {
    events_.clear();
    eventPoints_.clear();
  }
  // Hands the events and their points over (leaving none here), reusing the storage of
  // the given lists: the reader delivers them while new ones gather here.
  void takeEvents(std::vector<ContactEvent>& events, std::vector<ContactPoint>& points) {
    events.clear();
    points.clear();
    events.swap(events_);
    points.swap(eventPoints_);
  }

  // ---- body state and forces ----
  static Vec3 gravity() { return Vec3(0.0f, -9.81f, 0.0f); }  // m/s^2, for every world
  // False for a body at rest that Bullet has put to sleep (and for static bodies).
  bool isAwake(BodyId id) const;
  Vec3 position(BodyId id) const;
  Quat rotation(BodyId id) const;
  // Places the body at once (a teleport: no velocity is implied, queries see it now).
  void setPose(BodyId id, Vec3 position, Quat rotation);
  void setPosition(BodyId id, Vec3 position) { setPose(id, position, rotation(id)); }
  void setRotation(BodyId id, Quat rotation) { setPose(id, position(id), rotation); }
  // Moves applied in the next step: a kinematic body travels there during the step
  // (pushing what is in the way); other bodies are placed there at the step's start.
  void movePosition(BodyId id, Vec3 position);
  void moveRotation(BodyId id, Quat rotation);
  Vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, Vec3 v);
  Vec3 angularVelocity(BodyId id) const;  // radians per second
  void setAngularVelocity(BodyId id, Vec3 w);
  // Continuous forces (newtons), summed until the next step; dynamic bodies only.
  void addForce(BodyId id, Vec3 worldForce);
  void addRelativeForce(BodyId id, Vec3 bodyForce);  // in the body's own axes, now
  void addImpulse(BodyId id, Vec3 worldImpulse);     // changes the velocity at once
  // An explosion as a continuous force; see explosionForce for the formula.
  void addExplosionForce(BodyId id, float force, Vec3 centre, float radius,
                         float upwardsModifier = 0.0f);
  Vec3 explosionForce(BodyId id, float force, Vec3 centre, float radius,
                      float upwardsModifier = 0.0f) const;

  // ---- body settings ----
  Motion motion(BodyId id) const;
  void setMotion(BodyId id, Motion motion);
  float mass(BodyId id) const;
  void setMass(BodyId id, float mass);
  float drag(BodyId id) const;
  void setDrag(BodyId id, float drag);
  float angularDrag(BodyId id) const;
  void setAngularDrag(BodyId id, float drag);
  bool useGravity(BodyId id) const;
  void setUseGravity(BodyId id, bool on);
  int layer(BodyId id) const;
  // Shapes without a layer of their own follow the body's.
  void setLayer(BodyId id, int layer);

  // ---- layers ----
  // Whether shapes on layers a and b touch (both ways). All pairs do by default.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  // Row i: bit j set when layers i and j collide; a pair collides only when both of its
  // rows say so.
  void setLayerTable(const std::array<uint32_t, kLayerCount>& rows);

  // ---- queries: the world as of the last step plus bodies placed since ----
  // The nearest shape hit by the ray within `maxDistance`; false when none. A ray that
  // starts inside a shape does not hit that shape.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, BodyHit& hit,
               const QueryFilter& filter = {});
  // Every shape the ray hits (the nearest point of each), nearest first.
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<BodyHit>& hits,
                 const QueryFilter& filter = {});
  // Every shape touching the sphere (surface contact counts), in no set order.
  int overlapSphere(Vec3 centre, float radius, std::vector<ShapeRef>& found,
                    const QueryFilter& filter = {});

  // The Bullet world underneath, for benchmarks and tests.
  btDiscreteDynamicsWorld& bullet();

  struct Body;    // engine/physics/body_record.h
  struct Bullet;  // the Bullet objects, in physics_world.cpp

 private:
  friend struct Bullet;
  Body* find(BodyId id) const;
  void insert(Body& b);   // into the Bullet world, with its layer's filter
  void extract(Body& b);  // out of it, forgetting its tracked pairs (exits for triggers)
  void reinsert(Body& b);
  void rebuildShape(Body& b);
  void buildRecord(Body& b, ShapeRecord& r, int index);
  void tagShape(ShapeRecord& r);  // its layer and trigger flag, for Bullet
  void shareShape(ShapeRecord& r);
  std::shared_ptr<btCompoundShape> sharedCompound(const Body& b, const std::vector<int>& on);
  bool placeShape(Body& b, int shape, const ShapeDesc& desc);
  void applyMassProps(Body& b);
  void markMoved(Body& b);            // body_record.h
  bool stirred(const Body& b) const;  // moved for this step, or awake
  void applyPendingMoves();
  void refreshAabbs();
  void collectContacts();
  // Called by the dispatcher during a step for a trigger pair whose bounds overlap.
  void testTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1);
  void forgetPairs(uint32_t slot, int shape);  // shape -1: all shapes of the body
  ShapeRef refOf(uint32_t slot, int shape) const;

  Log* log_;
  std::unique_ptr<Bullet> bt_;
  static constexpr uint32_t kChunk = 64;  // bodies per block of memory
  Body& body(uint32_t slot) const;        // body_record.h
  std::vector<std::unique_ptr<Body[]>> chunks_;
  uint32_t slotCount_ = 0;
  std::vector<uint32_t> freeSlots_;
  int liveBodies_ = 0;
  std::vector<uint32_t> pendingMoves_;  // slots with a move for the next step
  std::vector<int> liveShapes_;         // rebuildShape's list, kept to reuse its storage
  // The shared primitive shapes and compounds, by what makes them alike; an entry whose
  // shape has gone is reused by the next one of its kind.
  std::map<std::tuple<int, float, float, float, float, float, int, bool, int>,
           std::weak_ptr<btCollisionShape>>
      sharedShapes_;
  std::map<std::vector<uint64_t>, std::weak_ptr<btCompoundShape>> sharedCompounds_;
  std::array<uint32_t, kLayerCount> layerRows_;
  std::vector<ContactEvent> events_;
  std::vector<ContactPoint> eventPoints_;
  long stepCount_ = 0;
  bool aabbsStale_ = false;  // bodies moved by the last step; refreshed before a query

  // Contact pairs touching after the last step, sorted; rebuilt each step.
  struct PairKey {
    uint32_t a, b;  // body slots, a < b (or a == b never)
    uint16_t shapeA, shapeB;
    uint8_t trigger;
    auto operator<=>(const PairKey&) const = default;
  };
  struct Candidate {
    PairKey key;
    bool penetrating;
    bool swapped;          // the manifold's body 0 is our b
    const void* manifold;  // solid pairs: their btPersistentManifold
  };
  bool keepsTouching(const PairKey& k) const;
  void endOrKeep(const PairKey& k);  // into nextTouching_, or an exit event
  std::vector<PairKey> touching_;
  std::vector<PairKey> nextTouching_;
  std::vector<Candidate> candidates_;
  void addCollisionEnter(const Candidate& c);
  // collectContacts' own: touching_ by key, which of it this step's candidates matched,
  // and the candidates of pairs that did not touch after the last step.
  static size_t hashKey(const PairKey& k);
  void indexTouching();
  int findTouching(const PairKey& key) const;  // its position in touching_, or -1
  std::vector<int32_t> touchingIndex_;
  std::vector<uint8_t> stillTouching_;
  std::vector<Candidate> fresh_;

  // The broadphase nodes a nearest-hit ray has yet to look into, a stack with the nearer
  // on top (physics_queries.cpp); kept so a ray allocates nothing once it has grown.
  struct RayNode {
    float entry;  // fraction of the ray where it enters the node's bounds
    const btDbvtNode* node;
  };
  std::vector<RayNode> rayFront_;
};

}  // namespace sky
