#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/core/walk_ahead.h"

namespace sky {

namespace {

// Template copies map references inside the copied tree to the copies; references
// outside it stay as they are. Pointers are only carried within one instantiate call.
class CloneContext final : public AssetRefContext {
 public:
  explicit CloneContext(Engine& e) : AssetRefContext(e.assets) {}
  std::unordered_map<GameObject*, GameObject*> map;

  Json encodeObject(GameObject* g) override { return Json(reinterpret_cast<uintptr_t>(g)); }
  GameObject* decodeObject(const Json& j, std::string& error) override {
    if (!j.is_number_unsigned()) {
      error = "bad reference";
      return nullptr;
    }
    auto* g = reinterpret_cast<GameObject*>(j.get<uintptr_t>());
    auto it = map.find(g);
    return it == map.end() ? g : it->second;
  }
};

void collectTree(GameObject& g, std::vector<GameObject*>& out) {
  out.push_back(&g);
  for (auto* c : g.transform().children()) collectTree(c->gameObject(), out);
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
  clear();
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  // Systems go last: components' onDestroy may still talk to them during clear().
  systems_.clear();
}

void Scene::activate() {
  if (activated_) return;
  activated_ = true;
  // Objects built before activation get their creation callbacks now, in creation order.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = objects_[i].get();
    if (!o->template_ && !o->transform().parent()) notifyActivation(*o, o->activeInHierarchy());
  }
}

GameObject* Scene::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* g = objects_.back().get();
  if (parent) {
    g->template_ = parent->gameObject().template_;
    g->transform().setParent(parent, false);
  }
  return g;
}

GameObject* Scene::createTemplateRoot(const std::string& name) {
  // Registered under its requested name by templateNamed once it is complete.
  GameObject* g = createObject(name);
  g->template_ = true;
  return g;
}

GameObject* Scene::templateNamed(const std::string& name, std::string* error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  std::string err = "unknown template \"" + name + "\"";
  GameObject* g = templateLoader_ ? templateLoader_(*this, name, err) : nullptr;
  if (g) templates_[name] = g;
  if (!g && error) *error = err;
  return g;
}

GameObject* Scene::instantiate(GameObject& original, Transform* parent) {
  return instantiate(original, original.transform().position(), original.transform().rotation(),
                     parent);
}

GameObject* Scene::instantiate(GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
  std::vector<GameObject*> src;
  collectTree(original, src);
  CloneContext ctx(engine_);
  std::vector<GameObject*> dst;
  dst.reserve(src.size());
  // Build the whole tree first, inactive to the frame loop, then copy the fields so
  // that references inside the tree can point at copies made later in the walk.
  for (GameObject* s : src) {
    Transform* p =
        s == &original ? nullptr : &ctx.map.at(&s->transform().parent()->gameObject())->transform();
    objects_.push_back(
        std::make_unique<GameObject>(this, s == &original ? s->name() + "(Clone)" : s->name()));
    GameObject* d = objects_.back().get();
    d->template_ = true;  // held back until the copy is complete
    d->tag_ = s->tag_;
    d->layer_ = s->layer_;
    d->active_ = s->active_;
    if (p) {
      d->transform_.parent_ = p;
      p->children_.push_back(&d->transform_);
    }
    // Room for exactly what the original has (a crowd of copies adds up).
    d->transform_.children_.reserve(s->transform_.children_.size());
    d->components_.reserve(s->components_.size());
    d->transform_.localPosition_ = s->transform_.localPosition_;
    d->transform_.localRotation_ = s->transform_.localRotation_;
    d->transform_.localScale_ = s->transform_.localScale_;
    d->transform_.touch();
    ctx.map[s] = d;
    dst.push_back(d);
  }
  for (size_t i = 0; i < src.size(); ++i) {
    for (auto& sc : src[i]->components_) {
      if (sc->destroyed_) continue;
      auto copy = engine_.registry.create(sc->typeName());
      if (!copy) {
        engine_.log.error(std::string("instantiate: component type \"") + sc->typeName() +
                          "\" is not registered");
        continue;
      }
      copy->object_ = dst[i];
      dst[i]->componentSteps_ |= copy->steps_;
      dst[i]->components_.push_back(std::move(copy));
    }
  }
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = 0;
    for (auto& sc : src[i]->components_) {
      if (sc->destroyed_ || k >= dst[i]->components_.size()) continue;
      Component& dc = *dst[i]->components_[k++];
      writeFields(dc, readAllFields(*sc, &ctx), &ctx,
                  [&](const std::string& name, const std::string& err) {
                    engine_.log.error("instantiate \"" + original.name() + "\": " + dc.typeName() +
                                      "." + name + ": " + err);
                  });
    }
  }
  GameObject* root = dst.front();
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  }
  root->transform().setPositionAndRotation(position, rotation);
  const bool intoTemplate = parent && parent->gameObject().template_;
  for (GameObject* d : dst) {
    d->template_ = intoTemplate;
    for (auto& c : d->components_)
      if (!intoTemplate) addToLists(*c);
  }
  if (!intoTemplate && activated_) notifyActivation(*root, root->activeInHierarchy());
  return root;
}

void Scene::destroy(GameObject* object, float delay) {
  if (!object || object->destroyed_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({object->selfRef(), engine_.time.time + delay});
    return;
  }
  markDestroyed(*object);
}

void Scene::markDestroyed(GameObject& object) {
  object.destroyed_ = true;
  anyDestroyed_ = true;
  for (auto* c : object.transform().children()) markDestroyed(c->gameObject());
}

void Scene::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (component->enabledNotified_) disableComponent(*component);
  component->destroyed_ = true;
  anyDestroyed_ = true;
}

bool Scene::tagDefined(std::string_view tag) const {
  if (engine_.tags.has(tag)) return true;
  engine_.log.error("scene \"" + name_ + "\": tag \"" + std::string(tag) + "\" is not defined");
  return false;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  if (!tagDefined(tag)) return nullptr;
  for (auto& o : objects_)
    if (!o->template_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (!tagDefined(tag)) return out;
  for (auto& o : objects_)
    if (!o->template_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Scene::findByName(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->template_ && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---- lifecycle ----

void Scene::componentAttached(Component& c) {
  if (c.object_->template_) return;
  addToLists(c);
  if (activated_) notifyActivation(*c.object_, c.object_->activeInHierarchy());
}

void Scene::createComponent(Component& c) {
  c.created_ = true;
  c.onCreate();
}

void Scene::enableComponent(Component& c) {
  c.enabledNotified_ = true;
  c.onEnable();
  queueFirstRun(c);
}

void Scene::disableComponent(Component& c) {
  c.enabledNotified_ = false;
  c.onDisable();
}

void Scene::queueFirstRun(Component& c) {
  if (c.firstRunDone_ || c.firstRunQueued_) return;
  c.firstRunQueued_ = true;
  firstRuns_.push_back(&c);
}

// Brings every component of the subtree in line with its object's activity and its own
// enabled flag: creation on first activation, then onEnable / onDisable as needed.
void Scene::notifyActivation(GameObject& object, bool nowActive) {
  if (object.template_ || !activated_) return;
  // Components may add components or children while we walk: index, do not iterate.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    if (nowActive && !c.created_) {
      createComponent(c);
      if (!object.activeInHierarchy()) return;  // onCreate deactivated its own object
    }
    const bool want = c.created_ && c.isActiveAndEnabled();
    if (want && !c.enabledNotified_)
      enableComponent(c);
    else if (!want && c.enabledNotified_)
      disableComponent(c);
  }
  const auto children = object.transform().children();  // copy: callbacks may reparent
  for (auto* ch : children) {
    GameObject& g = ch->gameObject();
    notifyActivation(g, nowActive && g.activeSelf());
  }
}

// ---- frame stages ----

void Scene::addToLists(Component& c) {
  static constexpr uint8_t kStepOfList[kListCount] = {kPhysicsStep, kFrameStep, kAfterUpdateStep,
                                                      kGuiStep};
  for (int i = 0; i < kListCount; ++i)
    if (c.steps_ & kStepOfList[i]) lists_[i].push_back(&c);
}

// Every component of one step's list that has had its first run and is enabled. By index:
// the step may create components (they are appended and wait for their first run).
template <class Call>
void Scene::runList(int list, Call call) {
  forEachAhead(lists_[list], [&call](Component* c) {
    if (c && c->firstRunDone_ && c->enabledNotified_) call(*c);
  });
}

void Scene::runPhysicsStepCallbacks() {
  runList(kPhysicsList, [](Component& c) { c.onPhysicsStep(); });
}

void Scene::runFirstRunsAndFrames() {
  // The components queued so far; those a first run queues wait behind them for the next
  // frame. By index: first runs may grow the queue. Erasing keeps its capacity.
  const size_t due = firstRuns_.size();
  for (size_t i = 0; i < due; ++i) {
    Component* c = firstRuns_[i];
    if (!c) continue;
    c->firstRunQueued_ = false;
    if (c->firstRunDone_) continue;
    if (!c->enabledNotified_) continue;  // queued again when it is next enabled
    c->firstRunDone_ = true;
    c->onFirstRun();
  }
  firstRuns_.erase(firstRuns_.begin(), firstRuns_.begin() + static_cast<std::ptrdiff_t>(due));
  runList(kFrameList, [](Component& c) { c.onFrame(); });
}

void Scene::runAfterUpdates() {
  runList(kAfterUpdateList, [](Component& c) { c.onAfterUpdate(); });
}

void Scene::runGui() {
  runList(kGuiList, [](Component& c) { c.onGui(); });
  for (auto& s : systems_) s->drawGui();
}

// ---- routines and delayed calls ----

RoutineHandle Scene::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  RoutineSlot slot{nextRoutineId_++, h, &owner, owner.life_, {}, 0, engine_.time.frameCount};
  if (!stepRoutine(slot)) return {slot.id};
  routines_.push_back(slot);
  return {slot.id};
}

// Resumes one routine; false (and its frame destroyed) when it has finished.
bool Scene::stepRoutine(RoutineSlot& slot) {
  slot.handle.promise().wait = {};
  slot.handle.resume();
  if (slot.handle.done()) {
    slot.handle.destroy();
    return false;
  }
  slot.wait = slot.handle.promise().wait;
  slot.frame = engine_.time.frameCount;
  slot.resumeAt = engine_.time.time + slot.wait.seconds;
  return true;
}

void Scene::stopRoutine(RoutineHandle handle) {
  for (auto& r : routines_)
    if (r.id == handle.id && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void Scene::stopRoutines(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void Scene::resumeWhere(WaitKind kind) {
  // Routines started while we resume are appended; they wait for a later stage.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& r = routines_[i];
    if (!r.handle) continue;
    // A routine ends with its object: removed, or deactivated.
    if (!r.ownerLife->alive || !r.owner->object_->activeInHierarchy() || r.owner->destroyed_) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    bool due = false;
    if (kind == WaitKind::PhysicsStep)
      due = r.wait.kind == WaitKind::PhysicsStep;
    else if (r.wait.kind == WaitKind::Frame || r.wait.kind == WaitKind::None)
      due = engine_.time.frameCount > r.frame;
    else if (r.wait.kind == WaitKind::Seconds)
      due = engine_.time.frameCount > r.frame && engine_.time.time >= r.resumeAt;
    if (!due) continue;
    RoutineSlot copy = r;  // stepRoutine may grow routines_
    const bool alive = stepRoutine(copy);
    routines_[i] = copy;
    if (!alive) routines_[i].handle = {};
  }
  std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
}

void Scene::resumePhysicsStepRoutines() { resumeWhere(WaitKind::PhysicsStep); }

void Scene::runRoutinesAndDelayedCalls() {
  resumeWhere(WaitKind::Frame);
  const double now = engine_.time.time;
  // Due delayed calls run in the order they were asked for; new ones wait.
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    if (!d.ownerLife->alive || d.owner->destroyed_) continue;
    auto err = callOperation(*d.owner, d.name, Json::array(), nullptr);
    if (!err.empty())
      engine_.log.error(std::string("delayed call ") + d.owner->typeName() + "." + d.name + ": " +
                        err);
  }
  for (auto& d : delayedDestroys_)
    if (d.due <= now && d.object) markDestroyed(*d.object);
  std::erase_if(delayedDestroys_,
                [now](const DelayedDestroy& d) { return d.due <= now || !d.object; });
}

void Scene::invokeLater(Component& owner, std::string name, float delay) {
  delayed_.push_back(
      {&owner, owner.life_, std::move(name), engine_.time.time + std::max(0.0f, delay)});
}

void Scene::cancelInvoke(const Component& owner, std::string_view name) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.owner == &owner && (name.empty() || d.name == name);
  });
}

bool Scene::isInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.owner == &owner && (name.empty() || d.name == name);
  });
}

// ---- removal ----

void Scene::removeDestroyed() {
  // onDestroy may destroy more: repeat until nothing new is marked.
  for (int pass = 0; anyDestroyed_ && pass < 64; ++pass) {
    anyDestroyed_ = false;
    std::vector<GameObject*> dead;
    for (auto& o : objects_)
      if (o->destroyed_) dead.push_back(o.get());
    // Callbacks first, while every object of the frame still exists.
    for (GameObject* g : dead)
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        if (c.enabledNotified_) disableComponent(c);
        if (c.created_ && !c.destroyed_) {
          c.destroyed_ = true;
          c.onDestroy();
        }
        c.destroyed_ = true;
      }
    // Single components destroyed on live objects.
    for (auto& o : objects_) {
      if (o->destroyed_) continue;
      for (auto& c : o->components_)
        if (c->destroyed_ && c->life_->alive) {
          if (c->created_) c->onDestroy();
          c->life_->alive = false;
        }
    }
    auto dying = [](Component* c) { return c && (c->destroyed_ || c->object_->destroyed_); };
    for (auto& list : lists_)
      for (auto& c : list)
        if (dying(c)) c = nullptr;
    for (auto& c : firstRuns_)
      if (dying(c)) c = nullptr;
    for (auto& o : objects_) {
      if (o->destroyed_) continue;
      std::erase_if(o->components_,
                    [](const std::unique_ptr<Component>& c) { return !c->life_->alive; });
    }
    for (GameObject* g : dead) {
      for (auto& c : g->components_) c->life_->alive = false;
      g->life_->alive = false;
      Transform* p = g->transform().parent();
      if (p && !p->gameObject().destroyed_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &g->transform()), sib.end());
      }
    }
    for (auto it = templates_.begin(); it != templates_.end();)
      it = it->second->destroyed_ ? templates_.erase(it) : std::next(it);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
  }
  for (auto& list : lists_) std::erase(list, nullptr);
  std::erase(firstRuns_, nullptr);
  for (auto& r : routines_)
    if (r.handle && !r.ownerLife->alive) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
  std::erase_if(delayed_, [](const DelayedCall& d) { return !d.ownerLife->alive; });
}

void Scene::clear() {
  if (clearing_) return;
  clearing_ = true;
  for (auto& o : objects_) markDestroyed(*o);
  removeDestroyed();
  clearing_ = false;
}

}  // namespace sky
