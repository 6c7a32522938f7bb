// Ray casts and overlap spheres. Both walk Bullet's broadphase tree with callbacks that
// live on the stack and write into the caller's buffers, so a query allocates nothing.
// The first query after a step refreshes the bounds of the bodies the step moved.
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

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, BodyHit& hit,
                           const QueryFilter& filter) {
  btVector3 from, to;
  if (!prepareRay(origin, direction, maxDistance, from, to)) return false;
  refreshAabbs();
  NearestRay cb(filter, from, to, maxDistance, hit);
  bullet().rayTest(from, to, cb);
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
