/*
 * Parses a text address into a kind, a target and, for object values, a component and a field,
 * then reads or writes that value in a running engine. A probe holds only text and looks its
 * target up anew on each call, so it stays usable when objects or scenes come and go. Axes,
 * buttons and class-wide fields are settled first; the other kinds go through object(). Transform
 * and GameObject fields are then handled by name, and other components are searched for in the
 * object's subtree.
 */
#include "engine/app/probe.h"

#include "engine/core/fields_io.h"
#include "engine/input/input.h"

namespace sky {

namespace {

// Traces print objects by name and assets by their asset name.
class TraceRefs final : public AssetRefContext {
 public:
  explicit TraceRefs(Engine& e) : AssetRefContext(e.assets), engine_(e) {}
  // A value that is not a string and a name that finds nothing share one error; dump prints either
  // as JSON.
  GameObject* decodeObject(const Json& j, std::string& error) override {
    if (j.is_string())
      if (auto* g = engine_.scene().findByName(j.get<std::string>())) return g;
    error = "no active object named " + j.dump();
    return nullptr;
  }

 private:
  Engine& engine_;
};

Json vec3(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

// Goes depth first: the whole subtree of the first child is searched before the second child, so a
// grandchild can win over a nearer component.
Component* findComponentInTree(GameObject& object, const std::string& type) {
  if (auto* c = object.getComponent(type)) return c;
  for (auto* ch : object.transform().children())
    if (auto* c = findComponentInTree(ch->gameObject(), type)) return c;
  return nullptr;
}

bool Probe::parse(const std::string& text, Probe& out, std::string& error) {
  // Clears what an earlier parse left in a reused probe.
  out = Probe();
  out.text_ = text;
  auto prefixed = [&](const char* p) { return text.rfind(p, 0) == 0; };
  std::string rest;
  if (prefixed("axis=") || prefixed("button=")) {
    out.kind_ = prefixed("axis=") ? Kind::Axis : Kind::Button;
    out.target_ = text.substr(text.find('=') + 1);
    // Success is judged by error being empty, so the caller must pass in an empty string.
    if (out.target_.empty()) error = "empty name in \"" + text + "\"";
    return error.empty();
  }
  // The test for "::" keeps Class::field out of the bare form, which would otherwise match on its
  // colon.
  const bool bare = !prefixed("tag=") && !prefixed("name=") &&
                    text.find("::") == std::string::npos && text.rfind(':') != std::string::npos;
  if (prefixed("tag=") || prefixed("name=") || bare) {
    // A bare OBJECT:Component.field names the object, as name= does.
    out.kind_ = prefixed("tag=") ? Kind::Tag : Kind::Name;
    rest = bare ? text : text.substr(text.find('=') + 1);
    // The last colon splits, so object names may hold colons: "name=Door:Left:Hinge.angle" gives
    // the object "Door:Left", the component "Hinge" and the field "angle".
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
      error = "expected " +
              (bare ? std::string("OBJECT") : text.substr(0, text.find('=')) + "=TARGET") +
              ":Component.field in \"" + text + "\"";
      return false;
    }
    out.target_ = rest.substr(0, colon);
    rest = rest.substr(colon + 1);
    // The first dot splits, so "Light.color.r" gives the component "Light" and the field
    // "color.r". Either side being empty is an error.
    const auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
      error = "expected Component.field in \"" + text + "\"";
      return false;
    }
    out.component_ = rest.substr(0, dot);
    out.field_ = rest.substr(dot + 1);
    return true;
  }
  // Both sides need text: "::field" and "Class::" fall through to the error below.
  if (const auto sep = text.find("::");
      sep != std::string::npos && sep > 0 && sep + 2 < text.size()) {
    out.kind_ = Kind::Static;
    out.target_ = text;
    return true;
  }
  error = "cannot read \"" + text + "\" (expected tag=, name=, Class::field, axis= or button=)";
  return false;
}

GameObject* Probe::object(Engine& engine) const {
  if (!engine.hasScene()) return nullptr;
  Scene& s = engine.scene();
  // A tag the engine does not know gives null here and never reaches findWithTag. Any other kind
  // is looked up by name, so callers must deal with axes, buttons and class-wide fields first.
  if (kind_ == Kind::Tag) return engine.tags.has(target_) ? s.findWithTag(target_) : nullptr;
  return s.findByName(target_);
}

Json Probe::read(Engine& engine) const {
  TraceRefs refs(engine);
  switch (kind_) {
    case Kind::Axis: {
      auto* in = engine.find<Input>();
      return in ? Json(in->virtualInput.axisValue(target_)) : Json(nullptr);
    }
    case Kind::Button: {
      auto* in = engine.find<Input>();
      return in ? Json(in->virtualInput.buttonHeld(target_)) : Json(nullptr);
    }
    case Kind::Static: {
      const FieldRef* f = engine.registry.findStatic(target_);
      // A class-wide field carries its own address in ptr, so it needs no object.
      return f ? f->read(f->ptr, &refs) : Json(nullptr);
    }
    default:
      break;
  }
  GameObject* g = object(engine);
  // nullptr turns into a JSON null, as in the other early returns below.
  if (!g) return nullptr;
  if (component_ == "Transform") {
    const Transform& t = g->transform();
    if (field_ == "position") return vec3(t.position());
    if (field_ == "eulerAngles") return vec3(t.eulerAngles());
    if (field_ == "localScale") return vec3(t.localScale());
    if (field_ == "localPosition") return vec3(t.localPosition());
    if (field_ == "localEulerAngles") return vec3(t.localEulerAngles());
    return nullptr;
  }
  if (component_ == "GameObject") {
    if (field_ == "active") return g->activeSelf();
    if (field_ == "name") return g->name();
    if (field_ == "tag") return g->tag();
    // Layers are reported by name, not by number.
    if (field_ == "layer") return engine.layers.nameOf(g->layer());
    return nullptr;
  }
  Component* c = findComponentInTree(*g, component_);
  if (!c) return nullptr;
  auto v = readField(*c, field_, &refs);
  return v ? *v : Json(nullptr);
}

std::string Probe::write(Engine& engine, const Json& value) const {
  TraceRefs refs(engine);
  switch (kind_) {
    case Kind::Axis:
    case Kind::Button: {
      auto* in = engine.find<Input>();
      if (!in) return "no input";
      if (kind_ == Kind::Button) {
        if (!value.is_boolean()) return "a button takes true or false";
        value.get<bool>() ? in->virtualInput.press(target_) : in->virtualInput.release(target_);
        return {};
      }
      // A virtual axis needs a registered owner to set it, and a probe keeps none; SimRunner sends
      // axis writes to its own axes instead.
      return "axes are set through the runner";
    }
    case Kind::Static: {
      const FieldRef* f = engine.registry.findStatic(target_);
      if (!f) return "no class-wide field \"" + target_ + "\"";
      return f->write(f->ptr, value, &refs);
    }
    default:
      break;
  }
  GameObject* g = object(engine);
  if (!g) return "no active object for \"" + text_ + "\"";
  if (component_ == "Transform") {
    Vec3 v;
    // The value is decoded before anything is touched, so a malformed one leaves the transform as
    // it was. A vector refers to no objects or assets, hence no context is passed.
    auto err = FieldCodec<Vec3>::write(v, value, nullptr);
    if (!err.empty()) return err;
    Transform& t = g->transform();
    if (field_ == "position")
      t.setPosition(v);
    else if (field_ == "eulerAngles")
      t.setEulerAngles(v);
    else if (field_ == "localScale")
      t.setLocalScale(v);
    else if (field_ == "localPosition")
      t.setLocalPosition(v);
    else
      return "unknown Transform field \"" + field_ + "\"";
    return {};
  }
  if (component_ == "GameObject") {
    // Name, tag and layer can be read but not written; they get this same error.
    if (field_ != "active" || !value.is_boolean()) return "GameObject.active takes true or false";
    g->setActive(value.get<bool>());
    return {};
  }
  Component* c = findComponentInTree(*g, component_);
  if (!c) return "object \"" + g->name() + "\" has no component \"" + component_ + "\"";
  return writeField(*c, field_, value, &refs);
}

}  // namespace sky
