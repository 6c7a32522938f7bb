/*
 * Turns UI bindings into JSON and back, and makes the calls they describe. write() builds the
 * binding aside and assigns it only when every check has passed; read() produces the keys that
 * write() accepts. At event time invokeBindings() copies the list and hands it to callBindings(),
 * which looks up the object and component of a binding, picks the arguments and runs the
 * operation. Failures travel as strings, empty meaning success, and those of calls end in the
 * engine's log.
 */
#include "engine/ui/binding.h"

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"

namespace sky {

namespace {

// Arguments of a bound call: assets by name, objects by name in the source's scene.
class BindingArgs final : public RefContext {
 public:
  explicit BindingArgs(Scene& scene) : scene_(scene) {}
  GameObject* decodeObject(const Json& j, std::string& error) override {
    // Both {"ref": "Door"} and a bare "Door" are read as a name; other JSON, or a name the scene
    // does not have, ends in the same error.
    const Json* name = j.is_object() && j.contains("ref") ? &j["ref"] : &j;
    if (name->is_string())
      if (auto* g = scene_.findByName(name->get<std::string>())) return g;
    error = "no object " + j.dump();
    return nullptr;
  }
  std::shared_ptr<void> decodeAsset(const std::type_info& t, const std::string& name,
                                    std::string& error) override {
    return scene_.engine().assets.get(t, name, error);
  }
  std::string assetName(const void* a) override { return scene_.engine().assets.nameOf(a); }

 private:
  Scene& scene_;
};

// Goes by the opening words alone, so a wrong argument count must keep being reported as "expects
// ...", or callBindings() no longer retries without arguments.
bool isArityError(const std::string& error) { return error.rfind("expects ", 0) == 0; }

}  // namespace

Json FieldCodec<UiBinding>::read(const UiBinding& b, RefContext* c) {
  Json j = {{"object", FieldCodec<Ref<GameObject>>::read(b.object, c)},
            {"component", b.component},
            {"op", b.op}};
  // Left out when null; write() turns a missing "arg" back into null, so the round trip holds.
  if (!b.arg.is_null()) j["arg"] = b.arg;
  return j;
}

std::string FieldCodec<UiBinding>::write(UiBinding& b, const Json& j, RefContext* c) {
  if (!j.is_object()) return "a binding must be an object {\"object\", \"component\", \"op\"}";
  for (const char* key : {"component", "op"})
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
      return std::string("binding: \"") + key + "\" must be a non-empty string";
  if (!j.contains("object")) return "binding: \"object\" is missing";
  for (auto& [key, value] : j.items())
    if (key != "object" && key != "component" && key != "op" && key != "arg")
      return "binding: unknown key \"" + key + "\"";
  UiBinding out;
  if (auto err = FieldCodec<Ref<GameObject>>::write(out.object, j["object"], c); !err.empty())
    return "binding \"object\": " + err;
  out.component = j["component"].get<std::string>();
  out.op = j["op"].get<std::string>();
  out.arg = j.value("arg", Json());
  b = std::move(out);
  return {};
}

void invokeBindings(Component& source, const char* event, const std::vector<UiBinding>& bindings,
                    const Json& value) {
  if (bindings.empty()) return;
  const std::vector<UiBinding> calls = bindings;
  callBindings(source, event, calls, value);
}

void callBindings(Component& source, const char* event, const std::vector<UiBinding>& calls,
                  const Json& value) {
  if (calls.empty()) return;
  static const Json kNoArguments = Json::array();  // made once: an empty array is a heap block
  BindingArgs ctx(source.scene());
  for (const UiBinding& b : calls) {
    std::string error;
    // Looked up at its turn, since an earlier call in the list may have destroyed the object or
    // changed its components.
    GameObject* target = b.object.get();
    Component* c = target ? target->getComponent(b.component) : nullptr;
    if (!target) {
      error = "its object is gone";
    } else if (!c) {
      error = "object \"" + target->name() + "\" has no " + b.component;
    } else if (!b.arg.is_null()) {
      error = callOperation(*c, b.op, Json::array({b.arg}), &ctx);
    } else if (!value.is_null()) {
      error = callOperation(*c, b.op, Json::array({value}), &ctx);
      // A slider at 0.7 bound to an operation without parameters fails with [0.7], then runs with
      // []. Other errors are kept, and a failed second call replaces the first error.
      if (isArityError(error)) error = callOperation(*c, b.op, kNoArguments, &ctx);
    } else {
      error = callOperation(*c, b.op, kNoArguments, &ctx);
    }
    if (!error.empty())
      source.engine().log.error(std::string("ui: ") + source.typeName() + " \"" +
                                source.gameObject().name() + "\" " + event + " -> " + b.component +
                                "." + b.op + ": " + error);
  }
}

}  // namespace sky
