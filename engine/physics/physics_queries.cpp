// Ray casts and overlap spheres. Both walk Bullet's broadphase tree with callbacks that
// live on the stack and write into the caller's buffers, so a query allocates nothing.
// The first query after a step refreshes the bounds of the bodies the step moved.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/body_record.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"

namespace sky {

namespace {

// A body's group holds the layers of all its shapes: a body that passes may still have
// shapes that do not (see wanted).
bool passes(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
  if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & filter.layerMask)) return false;
  if (filter.includeTriggers) return true;
  return bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))->hasSolid();
}

bool wanted(const ShapeRecord& s, const QueryFilter& filter) {
  return ((filter.layerMask >> s.layer) & 1u) && (filter.includeTriggers || !s.trigger());
}

// A shape hit that the filter leaves out: on another layer, or a trigger when triggers
// are not wanted.
bool skipped(const btCollisionWorld::LocalRayResult& r, const QueryFilter& filter) {
  const auto* body = bodyOf(r.m_collisionObject);
  const int shape =
      body->shapeOfChild(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
  return shape >= 0 && !wanted(body->shapes[shape], filter);
}

// The ray as Bullet takes it; false for a ray that cannot hit anything.
bool prepareRay(Vec3 origin, Vec3 direction, float& maxDistance, btVector3& from, btVector3& to) {
  const float len =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!std::isfinite(len) || len < 1e-6f || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z) || std::isnan(maxDistance) || maxDistance <= 0)
    return false;
  maxDistance = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  from = toBt(origin);
  to = from + toBt(direction / len) * maxDistance;
  return true;
}

void fillHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, const btVector3& from,
             const btVector3& to, float maxDistance, BodyHit& hit) {
  const auto* body = bodyOf(r.m_collisionObject);
  hit.what.body = body->id();
  hit.what.shape =
      body->shapeOfChild(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
  hit.what.bodyUser = body->user;
  hit.what.shapeUser = hit.what.shape >= 0 ? body->shapes[hit.what.shape].desc.user : nullptr;
  btVector3 n = normalInWorld
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  if (n.length2() > 0) n.normalize();
  hit.normal = toVec(n);
  hit.point = toVec(from.lerp(to, r.m_hitFraction));
  hit.distance = r.m_hitFraction * maxDistance;
}

struct NearestRay : public btCollisionWorld::RayResultCallback {
  const QueryFilter& filter;
  btVector3 from, to;
  float maxDistance;
  BodyHit& hit;
  NearestRay(const QueryFilter& f, const btVector3& a, const btVector3& b, float d, BodyHit& h)
      : filter(f), from(a), to(b), maxDistance(d), hit(h) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, filter); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (skipped(r, filter)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;  // Bullet then skips anything farther
    m_collisionObject = r.m_collisionObject;
    fillHit(r, normalInWorld, from, to, maxDistance, hit);
    return r.m_hitFraction;
  }
};

struct EveryRay : public btCollisionWorld::RayResultCallback {
  const QueryFilter& filter;
  btVector3 from, to;
  float maxDistance;
  std::vector<BodyHit>& hits;
  EveryRay(const QueryFilter& f, const btVector3& a, const btVector3& b, float d,
           std::vector<BodyHit>& h)
      : filter(f), from(a), to(b), maxDistance(d), hits(h) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, filter); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (skipped(r, filter)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.emplace_back();
    fillHit(r, normalInWorld, from, to, maxDistance, hits.back());
    return m_closestHitFraction;  // stays 1: keep looking
  }
};

struct SphereOverlap : public btBroadphaseAabbCallback {
  const QueryFilter& filter;
  btVector3 centre;
  float radius;
  std::vector<ShapeRef>& found;
  SphereOverlap(const QueryFilter& f, const btVector3& c, float r, std::vector<ShapeRef>& out)
      : filter(f), centre(c), radius(r), found(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (!passes(proxy, filter)) return true;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* body = bodyOf(obj);
    const btTransform& t = obj->getWorldTransform();
    for (size_t i = 0; i < body->shapes.size(); ++i) {
      const ShapeRecord& s = body->shapes[i];
      if (!s.live() || !wanted(s, filter) ||
          !sphereTouches(s, body->shapeWorld(t, i), centre, radius))
        continue;
      found.push_back(ShapeRef{body->id(), static_cast<int>(i), body->user, s.desc.user});
    }
    return true;
  }
};

}  // namespace

// Bullet's own ray walk visits every body whose bounds the ray crosses before it knows
// which is nearest: a shot along a crowd of thousands tests hundreds of them. This walks
// the broadphase's trees nearer child first and skips every node that begins beyond the
// nearest hit so far, so the same shot tests the few bodies in front.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, BodyHit& hit,
                           const QueryFilter& filter) {
  btVector3 from, to;
  if (!prepareRay(origin, direction, maxDistance, from, to)) return false;
  refreshAabbs();
  NearestRay cb(filter, from, to, maxDistance, hit);
  const btVector3 delta = to - from;
  btVector3 inverse;
  unsigned int signs[3];
  for (int k = 0; k < 3; ++k) {
    inverse[k] = delta[k] == 0 ? BT_LARGE_FLOAT : 1 / delta[k];
    signs[k] = inverse[k] < 0;
  }
  // The fraction of the ray where it enters the node's bounds, if it does before the
  // nearest hit so far.
  auto entry = [&](const btDbvtNode* n, btScalar& at) {
    const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
    return btRayAabb2(from, inverse, signs, bounds, at, 0, cb.m_closestHitFraction);
  };
  // Onto the stack, those of two nodes the ray enters before its nearest hit so far, the
  // nearer on top to be walked first.
  auto pushNearerLast = [&](const btDbvtNode* a, const btDbvtNode* b) {
    btScalar atA = 0, atB = 0;
    const bool inA = a && entry(a, atA);
    const bool inB = b && entry(b, atB);
    if (inA && inB && atA < atB) {
      rayFront_.push_back({atB, b});
      rayFront_.push_back({atA, a});
      return;
    }
    if (inA) rayFront_.push_back({atA, a});
    if (inB) rayFront_.push_back({atB, b});
  };
  rayFront_.clear();
  auto& broadphase = static_cast<btDbvtBroadphase&>(*bullet().getBroadphase());
  pushNearerLast(broadphase.m_sets[0].m_root, broadphase.m_sets[1].m_root);
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  while (!rayFront_.empty()) {
    const RayNode next = rayFront_.back();
    rayFront_.pop_back();
    if (next.entry > cb.m_closestHitFraction) continue;  // begins beyond a nearer hit
    const btDbvtNode* n = next.node;
    if (n->isleaf()) {
      auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (cb.needsCollision(proxy))
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), cb);
      continue;
    }
    pushNearerLast(n->childs[0], n->childs[1]);
  }
  return cb.hasHit();
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                             std::vector<BodyHit>& hits, const QueryFilter& filter) {
  hits.clear();
  btVector3 from, to;
  if (!prepareRay(origin, direction, maxDistance, from, to)) return 0;
  refreshAabbs();
  EveryRay cb(filter, from, to, maxDistance, hits);
  bullet().rayTest(from, to, cb);
  // A mesh reports every triangle the ray crosses: keep the nearest hit per shape.
  auto byShape = [](const BodyHit& x, const BodyHit& y) {
    if (x.what.body.slot != y.what.body.slot) return x.what.body.slot < y.what.body.slot;
    if (x.what.shape != y.what.shape) return x.what.shape < y.what.shape;
    return x.distance < y.distance;
  };
  std::sort(hits.begin(), hits.end(), byShape);
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const BodyHit& x, const BodyHit& y) {
                           return x.what.body.slot == y.what.body.slot &&
                                  x.what.shape == y.what.shape;
                         }),
             hits.end());
  std::sort(hits.begin(), hits.end(),
            [](const BodyHit& x, const BodyHit& y) { return x.distance < y.distance; });
  return static_cast<int>(hits.size());
}

int PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::vector<ShapeRef>& found,
                                const QueryFilter& filter) {
  found.clear();
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
      !std::isfinite(radius) || radius < 0)
    return 0;
  refreshAabbs();
  const btVector3 c = toBt(centre);
  const btVector3 extent(radius, radius, radius);
  SphereOverlap cb(filter, c, radius, found);
  bullet().getBroadphase()->aabbTest(c - extent, c + extent, cb);
  return static_cast<int>(found.size());
}

}  // namespace sky
