// Contact events: after each step the pairs found touching (solid pairs from Bullet's
// contact manifolds, trigger pairs from physics_triggers.cpp) are compared with those
// that touched after the previous step.
//
// A pair is a (body, shape) x (body, shape) couple. It starts touching at a separation
// <= 0, and keeps touching while it stays within a small distance (Bullet keeps contact
// points until the shapes are a little apart), so a body resting on a surface does not
// flicker in and out. Trigger pairs report enter and exit; solid pairs report enter with
// their contact points. Removing or disabling a body (or one of its shapes) ends its pairs
// at once, with exits for the trigger pairs.
#include <algorithm>

#include "engine/physics/body_record.h"
#include "engine/physics/physics_world.h"

namespace sky {

ShapeRef PhysicsWorld::refOf(uint32_t slot, int shape) const {
  const Body& b = body(slot);
  ShapeRef r;
  r.body = b.id();
  r.shape = shape;
  r.bodyUser = b.user;
  if (shape >= 0 && shape < static_cast<int>(b.shapes.size()))
    r.shapeUser = b.shapes[shape].desc.user;
  return r;
}

// A trigger pair that touched after the last step and of which neither body stirred since
// touches still: testTriggerPair left it out of the candidates (a crowd standing inside
// the world limits costs no sorting).
bool PhysicsWorld::keepsTouching(const PairKey& k) const {
  if (!k.trigger) return false;
  const Body& a = body(k.a);
  const Body& b = body(k.b);
  return !stirred(a) && !stirred(b) && !(a.quiet && b.quiet);
}

void PhysicsWorld::collectContacts() {
  // candidates_ already holds the trigger pairs found during the step.
  btDispatcher& dispatcher = *bullet().getDispatcher();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const Body* b0 = bodyOf(m->getBody0());
    const Body* b1 = bodyOf(m->getBody1());
    const btManifoldPoint& p0 = m->getContactPoint(0);
    int s0 = b0->shapeOfChild(p0.m_index0);
    int s1 = b1->shapeOfChild(p0.m_index1);
    bool penetrating = false;
    for (int k = 0; k < n && !penetrating; ++k)
      penetrating = m->getContactPoint(k).getDistance() <= 0;
    Candidate c;
    c.swapped = b0->slot > b1->slot;
    const Body* a = c.swapped ? b1 : b0;
    const Body* b = c.swapped ? b0 : b1;
    if (c.swapped) std::swap(s0, s1);
    c.key = PairKey{a->slot, b->slot, static_cast<uint16_t>(s0), static_cast<uint16_t>(s1), 0};
    c.penetrating = penetrating;
    c.manifold = m;
    candidates_.push_back(c);
  }

  // When many pairs were stirred (a crowd on the move), most candidates touched after the
  // last step too. Those are found in touching_ by hash and only the others, usually few,
  // are sorted. Few candidates (a crowd standing) are simply sorted. Either way the walk
  // below meets every key in order, as one sort of all candidates would.
  stillTouching_.assign(touching_.size(), 0);
  const bool byHash = candidates_.size() >= 64 && candidates_.size() * 4 >= touching_.size();
  if (byHash) {
    indexTouching();
    fresh_.clear();
    for (const Candidate& c : candidates_) {
      if (const int t = findTouching(c.key); t >= 0)
        stillTouching_[t] = 1;
      else
        fresh_.push_back(c);
    }
  }
  std::vector<Candidate>& pending = byHash ? fresh_ : candidates_;
  std::sort(pending.begin(), pending.end(),
            [](const Candidate& x, const Candidate& y) { return x.key < y.key; });

  nextTouching_.clear();
  size_t t = 0;
  auto passTouching = [&](size_t upTo) {  // touching_[t, upTo): kept, or ended
    for (; t < upTo; ++t)
      if (stillTouching_[t])
        nextTouching_.push_back(touching_[t]);
      else
        endOrKeep(touching_[t]);
  };
  for (size_t i = 0; i < pending.size();) {
    const PairKey key = pending[i].key;
    bool penetrating = false;
    const size_t first = i;
    for (; i < pending.size() && pending[i].key == key; ++i)
      penetrating = penetrating || pending[i].penetrating;
    passTouching(static_cast<size_t>(
        std::lower_bound(touching_.begin() + static_cast<std::ptrdiff_t>(t), touching_.end(), key) -
        touching_.begin()));
    if (t < touching_.size() && touching_[t] == key) {  // touched before: goes on touching
      nextTouching_.push_back(key);
      ++t;
      continue;
    }
    if (!penetrating) continue;
    nextTouching_.push_back(key);
    if (key.trigger) {
      if (body(key.a).hearsEnters || body(key.b).hearsEnters)
        events_.push_back(
            {ContactKind::TriggerEnter, refOf(key.a, key.shapeA), refOf(key.b, key.shapeB)});
    } else {
      addCollisionEnter(pending[first]);
    }
  }
  passTouching(touching_.size());
  touching_.swap(nextTouching_);
}

size_t PhysicsWorld::hashKey(const PairKey& k) {
  uint64_t h = (uint64_t{k.a} << 32 | k.b) * 0x9E3779B97F4A7C15ull;
  h ^= (uint64_t{k.shapeA} << 24 | uint64_t{k.shapeB} << 8 | k.trigger) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ (h >> 29));
}

// touchingIndex_: an open-addressed table of positions in touching_, at most half full.
void PhysicsWorld::indexTouching() {
  size_t size = 16;
  while (size < 2 * touching_.size()) size *= 2;
  touchingIndex_.assign(size, -1);
  for (size_t i = 0; i < touching_.size(); ++i) {
    size_t slot = hashKey(touching_[i]) & (size - 1);
    while (touchingIndex_[slot] >= 0) slot = (slot + 1) & (size - 1);
    touchingIndex_[slot] = static_cast<int32_t>(i);
  }
}

int PhysicsWorld::findTouching(const PairKey& key) const {
  const size_t mask = touchingIndex_.size() - 1;
  for (size_t slot = hashKey(key) & mask; touchingIndex_[slot] >= 0; slot = (slot + 1) & mask)
    if (touching_[static_cast<size_t>(touchingIndex_[slot])] == key) return touchingIndex_[slot];
  return -1;
}

// A pair of the last step that no candidate of this step matched: kept, or ended (with
// an exit when it is a trigger pair).
void PhysicsWorld::endOrKeep(const PairKey& k) {
  if (keepsTouching(k))
    nextTouching_.push_back(k);
  else if (k.trigger)
    events_.push_back({ContactKind::TriggerExit, refOf(k.a, k.shapeA), refOf(k.b, k.shapeB)});
}

void PhysicsWorld::addCollisionEnter(const Candidate& c) {
  ContactEvent e;
  e.kind = ContactKind::CollisionEnter;
  e.a = refOf(c.key.a, c.key.shapeA);
  e.b = refOf(c.key.b, c.key.shapeB);
  const auto* m = static_cast<const btPersistentManifold*>(c.manifold);
  e.pointCount = std::min(m->getNumContacts(), ContactEvent::kMaxPoints);
  e.firstPoint = static_cast<int>(eventPoints_.size());
  for (int k = 0; k < e.pointCount; ++k) {
    const btManifoldPoint& p = m->getContactPoint(k);
    ContactPoint& out = eventPoints_.emplace_back();
    // Bullet's normal points from its body 1 towards its body 0.
    const btVector3 on0 = p.getPositionWorldOnA(), on1 = p.getPositionWorldOnB();
    out.pointOnA = toVec(c.swapped ? on1 : on0);
    out.pointOnB = toVec(c.swapped ? on0 : on1);
    out.normal = toVec(c.swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
    out.separation = p.getDistance();
  }
  events_.push_back(e);
}

void PhysicsWorld::forgetPairs(uint32_t slot, int shape) {
  auto ends = [&](const PairKey& k) {
    return (k.a == slot && (shape < 0 || k.shapeA == shape)) ||
           (k.b == slot && (shape < 0 || k.shapeB == shape));
  };
  for (const PairKey& k : touching_)
    if (ends(k) && k.trigger)
      events_.push_back({ContactKind::TriggerExit, refOf(k.a, k.shapeA), refOf(k.b, k.shapeB)});
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(), ends), touching_.end());
}

}  // namespace sky
