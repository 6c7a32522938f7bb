// Trigger pairs. A trigger needs to know whether two shapes overlap, never how deeply,
// so pairs of shapes of which one is a trigger skip Bullet's contact manifolds (whose
// penetration solver is costly for a body deep inside a large volume) and are tested here
// with a plain GJK distance between the shapes' cores, less their margins. Called from
// the collision dispatcher during a step, for every pair of bodies whose bounds overlap
// and of which one has trigger shapes.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "engine/physics/body_record.h"
#include "engine/physics/physics_world.h"

namespace sky {

namespace {

// A pair starts overlapping at separation <= 0 and keeps overlapping up to this
// separation, so a body resting on a trigger's face does not flicker in and out.
constexpr float kTriggerSlack = 0.01f;

float convexSeparation(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                       const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r))
    return r.distance - a->getMargin() - b->getMargin();
  return r.status == btGjkEpaSolver2::sResults::Penetrating ? -1.0f : 0.0f;
}

struct TriangleSeparation : public btTriangleCallback {
  const btConvexShape* convex;
  btTransform convexInConcave;
  float best;
  void processTriangle(btVector3* t, int, int) override {
    if (best <= 0) return;
    btTriangleShape tri(t[0], t[1], t[2]);
    tri.setMargin(0);
    best =
        std::min(best, convexSeparation(convex, convexInConcave, &tri, btTransform::getIdentity()));
  }
};

// The separation of a convex and a concave shape, from the triangles near the convex;
// `kTriggerSlack` when none is that near.
float concaveSeparation(const btConvexShape* convex, const btTransform& tc,
                        const btConcaveShape* concave, const btTransform& tcc) {
  TriangleSeparation cb;
  cb.convex = convex;
  cb.convexInConcave = tcc.inverseTimes(tc);
  cb.best = kTriggerSlack * 2;
  btVector3 lo, hi;
  convex->getAabb(cb.convexInConcave, lo, hi);
  const btVector3 slack(kTriggerSlack, kTriggerSlack, kTriggerSlack);
  concave->processAllTriangles(&cb, lo - slack, hi + slack);
  return cb.best;
}

// A box and a convex shape, decided from the convex's bounds in the box's frame when they
// settle it: bounds within the box's core (the box less its margin) hold the other's core
// inside the box's, which GJK reports as penetrating; bounds farther from the box than
// twice the slack on some axis keep the shapes that far apart. Only shapes near the box's
// faces need GJK: a crowd walking inside a large volume (the world's limits) costs a few
// multiplications per shape. False when the bounds do not decide.
bool boxSeparation(const ShapeRecord& box, const btTransform& tbox, const ShapeRecord& other,
                   const btTransform& tother, float& d) {
  if (box.desc.type != ShapeType::Box || other.concave()) return false;
  const auto* b = static_cast<const btBoxShape*>(box.shape.get());
  btVector3 lo, hi;
  other.shape->getAabb(tbox.inverseTimes(tother), lo, hi);
  const btVector3 core = b->getHalfExtentsWithoutMargin();
  const btVector3 full = b->getHalfExtentsWithMargin();
  bool inside = true;
  float gap = -1.0f;
  for (int k = 0; k < 3; ++k) {
    inside = inside && lo[k] > -core[k] && hi[k] < core[k];
    gap = std::max({gap, lo[k] - full[k], -full[k] - hi[k]});
  }
  if (inside) {
    d = -1.0f;
    return true;
  }
  if (gap > 2 * kTriggerSlack) {
    d = gap;
    return true;
  }
  return false;
}

float separation(const ShapeRecord& a, const btTransform& ta, const ShapeRecord& b,
                 const btTransform& tb) {
  if (a.concave() && b.concave()) return kTriggerSlack * 2;  // two grounds never meet
  if (float d; boxSeparation(a, ta, b, tb, d) || boxSeparation(b, tb, a, ta, d)) return d;
  if (a.concave())
    return concaveSeparation(static_cast<const btConvexShape*>(b.shape.get()), tb,
                             static_cast<const btConcaveShape*>(a.shape.get()), ta);
  if (b.concave())
    return concaveSeparation(static_cast<const btConvexShape*>(a.shape.get()), ta,
                             static_cast<const btConcaveShape*>(b.shape.get()), tb);
  return convexSeparation(static_cast<const btConvexShape*>(a.shape.get()), ta,
                          static_cast<const btConvexShape*>(b.shape.get()), tb);
}

}  // namespace

void PhysicsWorld::testTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1) {
  const Body* a = bodyOf(o0);
  const Body* b = bodyOf(o1);
  if (a->quiet && b->quiet) return;  // nobody would hear of it
  if (a->slot > b->slot) std::swap(a, b);
  // Neither moved, was reshaped or is awake (a kinematic body resting inside a large
  // static trigger): nothing can have changed since the last step, and
  // collectContacts keeps its touching shapes as they were (see keepsTouching).
  if (!stirred(*a) && !stirred(*b)) return;
  const btTransform& ta = a->rb->getWorldTransform();
  const btTransform& tb = b->rb->getWorldTransform();
  for (size_t i = 0; i < a->shapes.size(); ++i) {
    const ShapeRecord& sa = a->shapes[i];
    if (!sa.live()) continue;
    const btTransform wa = a->shapeWorld(ta, i);
    for (size_t j = 0; j < b->shapes.size(); ++j) {
      const ShapeRecord& sb = b->shapes[j];
      if (!sb.live() || !(sa.trigger() || sb.trigger()) || !layersCollide(sa.layer, sb.layer))
        continue;
      const float d = separation(sa, wa, sb, b->shapeWorld(tb, j));
      if (d > kTriggerSlack) continue;
      const PairKey key{a->slot, b->slot, static_cast<uint16_t>(i), static_cast<uint16_t>(j), 1};
      candidates_.push_back(Candidate{key, d <= 0, false, nullptr});
    }
  }
}

}  // namespace sky
