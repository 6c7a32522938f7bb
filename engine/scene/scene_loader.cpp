/*
 * Turns JSON content files into live scenes and templates, and applies the project settings to the
 * engine. Text passes the size and nesting limits before it is parsed; a Builder then creates the
 * objects and components of one file and fills in their fields in a second pass. Templates load on
 * demand in the middle of a build, so loadTemplate can re-enter itself; depth_, built_ and
 * loading_ are the loader's shared state for that nesting. Errors inside a Builder travel as
 * LoadError and reach callers as an error string with a null result.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/core/fields_io.h"

namespace sky {

namespace fs = std::filesystem;

namespace {

// nlohmann-json copies and destroys recursively: cap the nesting before parsing.
bool nestingWithin(const std::string& text, int limit) {
  // A plain scan that does not recurse itself. Brackets inside strings do not count, and an
  // escaped quote does not end a string, so "a\"[" adds no depth.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
      continue;
    }
    if (ch == '"')
      inString = true;
    else if (ch == '[' || ch == '{') {
      // With a limit of 2, "[[" passes and "[[[" stops at the third bracket. Unbalanced text is
      // left for the parser to reject.
      if (++depth > limit) return false;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return true;
}

// Walks the text again after a failed parse to say where it failed: the path of keys and
// indices leading to the bad value ("objects[2].position[1]"), empty at the top level.
class PathTracker final : public nlohmann::json_sax<Json> {
 public:
  std::string path() const {
    std::string p;
    // An array frame counts the elements begun, so the current one is index - 1: while the third
    // object of "objects" is read the count is 3 and the path shows [2]. An array with nothing
    // begun adds no index.
    for (auto& f : frames_) {
      if (f.isArray) {
        if (f.index > 0) p += "[" + std::to_string(f.index - 1) + "]";
      } else if (!f.key.empty()) {
        p += (p.empty() ? "" : ".") + f.key;
      }
    }
    return p;
  }
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    // Counts the object in the enclosing array first; once its own frame is pushed, that array is
    // no longer at the back.
    value();
    frames_.push_back({false, {}, 0});
    return true;
  }
  bool key(string_t& k) override {
    // The key stays in the frame until the next one replaces it, so an error inside the value
    // still finds it.
    frames_.back().key = k;
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    value();
    frames_.push_back({true, {}, 0});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // The value being read when it failed is the next element of an array.
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    return false;
  }

 private:
  struct Frame {
    bool isArray;
    std::string key;
    size_t index;  // elements seen so far
  };
  // Called once as each value begins, scalar or container. Values in an object are told apart by
  // key, so only arrays count.
  bool value() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    return true;
  }
  std::vector<Frame> frames_;
};

// Thrown by Builder::fail and caught in buildFromJson and loadTemplate.
struct LoadError {
  std::string text;
};

// One file's objects, by id and by name, for {"ref": ...}.
class FileRefs final : public AssetRefContext {
 public:
  FileRefs(Engine& e, Scene& s) : AssetRefContext(e.assets), scene_(s) {}
  // Keyed by id, or by name for an object without an id. The first object to take a key keeps it.
  std::map<std::string, GameObject*> byId;
  // Counts objects with ids too, since they still share the name.
  std::map<std::string, int> nameCount;

  GameObject* decodeObject(const Json& j, std::string& error) override {
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
      const std::string key = j["ref"].get<std::string>();
      auto it = byId.find(key);
      if (it == byId.end()) {
        error = "dangling reference \"" + key + "\"";
        return nullptr;
      }
      // With two objects named "Wall", {"ref": "Wall"} is refused rather than bound to the first.
      // A key that matched as an id, on an object with a different name, is not affected by the
      // count.
      if (nameCount[key] > 1 && it->second->name() == key) {
        error = "ambiguous reference \"" + key +
                "\" (several objects bear that name; give one an \"id\")";
        return nullptr;
      }
      return it->second;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
      std::string err;
      // This may load the template's file on first use, and so run another Builder before this one
      // has finished.
      GameObject* t = scene_.templateNamed(j["template"].get<std::string>(), &err);
      if (!t) error = err;
      return t;
    }
    error = "expected {\"ref\": NAME} or {\"template\": NAME}";
    return nullptr;
  }

 private:
  Scene& scene_;
};

// Builds objects in two passes: create every object and component, then write fields,
// so that a reference may point at an object defined later in the file.
class Builder {
 public:
  Builder(Engine& e, Scene& s, std::string file, size_t& built, size_t maxObjects)
      : engine_(e),
        scene_(s),
        refs_(e, s),
        file_(std::move(file)),
        built_(built),
        maxObjects_(maxObjects) {}

  // The first object made, the template root when building a template.
  GameObject* root() const { return root_; }

  // Creates one entry and, by recursion, its children. Name, tag, layer and placement are applied
  // at once; component fields, "set" overrides and the active state are queued for writeFields().
  // Errors leave through fail(), so no caller checks for null.
  GameObject* object(const Json& j, Transform* parent, bool asTemplateRoot = false) {
    if (!j.is_object()) fail("", "", "an object entry must be a JSON object");
    if (j.contains("name") && !j["name"].is_string()) fail("", "name", "expected a string");
    if (j.contains("id") && !j["id"].is_string())
      fail(j.value("name", ""), "id", "expected a string");
    const std::string name = j.value("name", std::string());
    GameObject* g = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) fail(name, "template", "expected a template name");
      std::string err;
      GameObject* t = scene_.templateNamed(j["template"].get<std::string>(), &err);
      if (!t) fail(name, "template", err);
      // Copies of copies multiply: the total is capped before the copy is made.
      count(treeSize(*t), name);
      // The objects inside the copy do not pass through object(), so only its root can be named by
      // a "ref" in this file.
      g = scene_.instantiate(*t, parent);
      // Placement in a file is local to the parent: the template's own values first,
      // then whatever the entry gives.
      g->transform().setLocalPosition(t->transform().localPosition());
      g->transform().setLocalRotation(t->transform().localRotation());
      if (!name.empty())
        g->setName(name);
      else
        g->setName(t->name());
      // The queue holds a pointer into the parsed JSON, which must stay alive and unchanged until
      // writeFields() has run. The same goes for the component entries below.
      if (j.contains("set")) overrides_.push_back({g, &j["set"]});
    } else {
      if (name.empty()) fail("", "name", "every object needs a \"name\"");
      count(1, name);
      g = asTemplateRoot ? scene_.createTemplateRoot(name) : scene_.createObject(name, parent);
    }
    // Set before the components and children are read, so that loadTemplate can destroy a
    // half-built tree if one of them fails.
    if (!root_) root_ = g;
    // Read after naming: for a copy without a name of its own, messages and references use the
    // template's name.
    const std::string& oname = g->name();
    static const char* kKnown[] = {"name",       "id",       "tag",      "layer",
                                   "active",     "position", "rotation", "scale",
                                   "components", "children", "template", "set"};
    // An unknown key is an error, so a misspelt "positon" is reported instead of being ignored.
    for (auto& [key, _] : j.items()) {
      bool known = false;
      for (auto* k : kKnown) known |= key == k;
      if (!known) fail(oname, key, "unknown key \"" + key + "\"");
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(oname, "tag", "expected a string");
      const std::string tag = j["tag"].get<std::string>();
      if (!engine_.tags.has(tag)) fail(oname, "tag", "tag \"" + tag + "\" is not defined");
      g->setTag(tag);
    }
    if (j.contains("layer")) {
      if (!j["layer"].is_string()) fail(oname, "layer", "expected a layer name");
      const int layer = engine_.layers.indexOf(j["layer"].get<std::string>());
      if (layer < 0)
        fail(oname, "layer", "layer \"" + j["layer"].get<std::string>() + "\" is not defined");
      g->setLayer(layer);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(oname, "active", "expected a bool");
      // Held back so that the components have their fields before setActive runs.
      pendingActive_.push_back({g, j["active"].get<bool>()});
    }
    Transform& t = g->transform();
    if (j.contains("position")) t.setLocalPosition(vec(j["position"], oname, "position"));
    if (j.contains("rotation"))
      t.setLocalRotation(fromEuler(vec(j["rotation"], oname, "rotation")));
    if (j.contains("scale")) t.setLocalScale(vec(j["scale"], oname, "scale"));
    const std::string id =
        j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : oname;
    // An explicit id must differ from each key already taken, including the name of an earlier
    // object without an id. A repeated plain name is allowed here and becomes an error only when a
    // reference uses it.
    if (refs_.byId.count(id) && j.contains("id")) fail(oname, "id", "duplicate id \"" + id + "\"");
    if (!refs_.byId.count(id)) refs_.byId[id] = g;
    refs_.nameCount[oname]++;
    if (j.contains("components")) {
      if (!j["components"].is_array()) fail(oname, "components", "expected an array");
      for (auto& cj : j["components"]) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          fail(oname, "components", "each component needs a \"type\"");
        const std::string type = cj["type"].get<std::string>();
        auto c = engine_.registry.create(type);
        if (!c) fail(oname, type, "unknown component \"" + type + "\"");
        // attach takes over ownership, so the raw pointer is kept for the second pass.
        Component* raw = g->attach(std::move(c));
        fields_.push_back({raw, &cj});
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) fail(oname, "children", "expected an array");
      for (auto& ch : j["children"]) object(ch, &t);
    }
    return g;
  }

  // Runs once, after all entries have been created, since a reference resolves only against
  // objects already in refs_. Components written in the file come first, then the overrides on
  // template copies, then the active states.
  void writeFields() {
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : fields_) {
      Component* c = entry.first;
      // "type" named the component class in the first pass and is not a field, so it is passed as
      // the key to skip.
      sky::writeFields(
          *c, *entry.second, &refs_,
          [&](const std::string& key, const std::string& err) {
            fail(c->gameObject().name(), std::string(c->typeName()) + "." + key, err);
          },
          "type");
    }
    for (auto& [g, set] : overrides_) {
      if (!set->is_object()) fail(g->name(), "set", "expected an object");
      for (auto& [key, value] : set->items()) {
        // The first dot splits the key: "Gun.rate" sets field "rate" of component "Gun", and any
        // further dots stay in the field part.
        const auto dot = key.find('.');
        if (dot == std::string::npos) fail(g->name(), key, "expected \"Component.field\"");
        // Searches the copy depth first, root before children, so with several components of this
        // type the first one met gets the value.
        Component* c = findInTree(*g, key.substr(0, dot));
        if (!c) fail(g->name(), key, "no component \"" + key.substr(0, dot) + "\" in the copy");
        auto err = writeField(*c, key.substr(dot + 1), value, &refs_);
        if (!err.empty()) fail(g->name(), key, err);
      }
    }
    for (auto& [g, on] : pendingActive_) g->setActive(on);
  }

  // Builds "level.json: object "Door": tag: ..." and leaves out the parts that are empty. It does
  // not return, so the code after a failed check may rely on what was checked.
  [[noreturn]] void fail(const std::string& object, const std::string& field,
                         const std::string& what) {
    std::string text = file_ + ":";
    if (!object.empty()) text += " object \"" + object + "\":";
    if (!field.empty()) text += " " + field + ":";
    throw LoadError{text + " " + what};
  }

 private:
  static size_t treeSize(GameObject& g) {
    size_t n = 1;
    for (auto* ch : g.transform().children()) n += treeSize(ch->gameObject());
    return n;
  }
  void count(size_t n, const std::string& object) {
    // The total spans nested loads. A template of 5 plain objects adds 5 when its file is first
    // loaded and 5 more for each copy, so its first use costs 10.
    built_ += n;
    if (built_ > maxObjects_)
      fail(object, "", "more than " + std::to_string(maxObjects_) + " objects in one load");
  }
  static Component* findInTree(GameObject& g, const std::string& type) {
    if (auto* c = g.getComponent(type)) return c;
    for (auto* ch : g.transform().children())
      if (auto* c = findInTree(ch->gameObject(), type)) return c;
    return nullptr;
  }
  Vec3 vec(const Json& j, const std::string& object, const char* field) {
    Vec3 v;
    // A vector holds no object references, so no reference context is passed.
    auto err = FieldCodec<Vec3>::write(v, j, nullptr);
    if (!err.empty()) fail(object, field, err);
    return v;
  }

  Engine& engine_;
  Scene& scene_;
  FileRefs refs_;
  std::string file_;
  // Refers to the loader's counter, so Builders for nested templates add to the same total.
  size_t& built_;
  size_t maxObjects_;
  GameObject* root_ = nullptr;
  std::vector<std::pair<Component*, const Json*>> fields_;
  std::vector<std::pair<GameObject*, const Json*>> overrides_;
  std::vector<std::pair<GameObject*, bool>> pendingActive_;
};

}  // namespace

// The order matters: size, then nesting, then the parse. Both limits hold before the JSON library
// sees the text, and that also covers the second walk made for the error message.
bool parseJsonText(const std::string& text, const std::string& file, Json& out, std::string& error,
                   const ContentLimits& limits) {
  if (text.size() > limits.maxFileBytes) {
    error = file + ": file is larger than " + std::to_string(limits.maxFileBytes) + " bytes";
    return false;
  }
  if (!nestingWithin(text, limits.maxNesting)) {
    error = file + ": nested deeper than " + std::to_string(limits.maxNesting) + " levels";
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::exception& e) {
    // A number too large for a double is reported by the parser like a syntax error.
    PathTracker where;
    // The exception does not carry the path, so the same text is walked again with the tracker.
    // The result is ignored, as this walk is expected to fail too.
    Json::sax_parse(text, &where);
    const std::string at = where.path();
    // Separates a number such as 1e999, which is well formed but does not fit a double, from a
    // real syntax error.
    const bool range = dynamic_cast<const Json::out_of_range*>(&e) != nullptr;
    error = file + ":" + (at.empty() ? "" : " " + at + ":") +
            (range ? " number out of range: " : " malformed JSON: ") + e.what();
    return false;
  }
  return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& error,
                  const ContentLimits& limits) {
  // Messages carry the bare file name and not the folder it was read from.
  const std::string file = fs::path(path).filename().string();
  std::string text;
  if (auto err = readContentFile(path, limits.maxFileBytes, text); !err.empty()) {
    error = file + ": " + err;
    return false;
  }
  return parseJsonText(text, file, out, error, limits);
}

SceneLoader::SceneLoader(Engine& engine, std::string contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)) {}

namespace {

// The project's numeric settings and the range each must lie in.
struct ProjectNumber {
  const char* key;
  double min, max;
  // A pointer to member, so a further setting of type float needs only a new row in the table.
  float Time::*field;
};
// A fixed step below 1e-4 s never drains the float accumulator; above 1 s physics tunnels.
constexpr ProjectNumber kProjectNumbers[] = {
    {"fixedDeltaTime", 1e-4, 1.0, &Time::fixedDeltaTime},
};
constexpr size_t kMaxTags = 1024, kMaxNameBytes = 128;

bool plainIndex(const std::string& k, int& index) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // At most two digits, so stoi cannot overflow: "7" gives 7, while "-1", "1a" and "100" are
  // refused. Whether the layer exists is left to layers.set.
  if (k.empty() || k.size() > 2 || !std::all_of(k.begin(), k.end(), digit)) return false;
  index = std::stoi(k);
  return true;
}

}  // namespace

// Returns an empty string on success. Settings are applied as they are read, so the entries before
// a bad one are already in the engine when the error comes back. Missing sections leave the
// engine's values as they are.
std::string SceneLoader::loadProject() {
  Json j;
  std::string err;
  if (!readJsonFile(contentDir_ + "/project.json", j, err, limits_)) return err;
  if (!j.is_object()) return "project.json: expected an object";
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) return "project.json: layers: expected {\"INDEX\": NAME}";
    for (auto& [k, v] : j["layers"].items()) {
      int index = -1;
      // The tests run left to right, so v is read as a string only once it is known to be one. The
      // name limit counts bytes, not characters.
      if (!plainIndex(k, index) || !v.is_string() || v.get<std::string>().empty() ||
          v.get<std::string>().size() > kMaxNameBytes ||
          !engine_.layers.set(index, v.get<std::string>()))
        return "project.json: layers: bad entry \"" + k + "\"";
    }
  }
  if (j.contains("tags")) {
    if (!j["tags"].is_array() || j["tags"].size() > kMaxTags)
      return "project.json: tags: expected an array of at most " + std::to_string(kMaxTags) +
             " names";
    for (auto& t : j["tags"]) {
      if (!t.is_string() || t.get<std::string>().empty() ||
          t.get<std::string>().size() > kMaxNameBytes)
        return "project.json: tags: expected an array of names";
      engine_.tags.add(t.get<std::string>());
    }
  }
  for (const ProjectNumber& n : kProjectNumbers) {
    if (!j.contains(n.key)) continue;
    const Json& v = j[n.key];
    if (!v.is_number() || !(v.get<double>() >= n.min && v.get<double>() <= n.max)) {
      // A stream prints the bounds as 0.0001 and 1, where std::to_string would give 0.000100 and
      // 1.000000.
      std::ostringstream range;
      range << n.min << " and " << n.max;
      return std::string("project.json: ") + n.key + ": expected a number between " + range.str();
    }
    engine_.time.*n.field = v.get<float>();
  }
  return {};
}

bool SceneLoader::sceneExists(const std::string& name) const {
  return fs::exists(contentDir_ + "/scenes/" + name + ".json");
}

bool SceneLoader::readScene(const std::string& name, Json& out, std::string& error) const {
  // Checked before the name becomes part of a path: "../project" is refused, and so is a scene in
  // a subfolder.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    error = "bad scene name \"" + name + "\"";
    return false;
  }
  // Tested separately so that a mistyped name reads as an unknown scene and not as a failed file
  // read.
  if (!sceneExists(name)) {
    error = "unknown scene \"" + name + "\"";
    return false;
  }
  std::string text;
  if (auto err =
          readContentFile(contentDir_ + "/scenes/" + name + ".json", limits_.maxFileBytes, text);
      !err.empty()) {
    error = name + ".json: " + err;
    return false;
  }
  return parseJsonText(text, name + ".json", out, error, limits_);
}

std::unique_ptr<Scene> SceneLoader::build(const std::string& name, std::string& error) {
  Json j;
  if (!readScene(name, j, error)) return nullptr;
  return buildFromJson(j, name + ".json", name, error);
}

std::unique_ptr<Scene> SceneLoader::buildFromText(const std::string& text, const std::string& file,
                                                  const std::string& name, std::string& error) {
  Json j;
  if (!parseJsonText(text, file, j, error, limits_)) return nullptr;
  return buildFromJson(j, file, name, error);
}

std::unique_ptr<Scene> SceneLoader::buildFromJson(const Json& j, const std::string& file,
                                                  const std::string& name, std::string& error) {
  auto scene = engine_.createScene(name);
  // The callback holds this loader by pointer, so the loader must outlive the last template load
  // the scene asks for.
  scene->setTemplateLoader(
      [this](Scene& s, const std::string& n, std::string& e) { return loadTemplate(s, n, e); });
  // Only an outermost load starts a new count. Templates pulled in during this build find depth_
  // above 0 and add to its total.
  if (depth_ == 0) built_ = 0;
  ++depth_;
  // Lowers depth_ on each way out, the early returns included; a depth left above 0 would stop
  // later loads from resetting the count.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  Builder b(engine_, *scene, file, built_, limits_.maxObjects);
  try {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
      b.fail("", "objects", "a scene file is {\"objects\": [...]}");
    // All top-level objects exist before the first field is written. On an error the scene is
    // dropped with everything made so far.
    for (auto& o : j["objects"]) b.object(o, nullptr);
    b.writeFields();
  } catch (const LoadError& e) {
    error = e.text;
    return nullptr;
  } catch (const Json::exception& e) {
    // Every value is checked before it is read; this is the last line of defence.
    error = file + ": " + e.what();
    return nullptr;
  }
  return scene;
}

// Each template loaded inside another takes stack; real chains are three or four deep.
constexpr size_t kMaxTemplateDepth = 32;

// Builds the template's tree inside `scene` and returns its root, or null with `error` set. It
// runs again, nested, when this template uses another that is not loaded yet.
GameObject* SceneLoader::loadTemplate(Scene& scene, const std::string& name, std::string& error) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    error = "bad template name \"" + name + "\"";
    return nullptr;
  }
  // Templates load one another on first use, so a template that contains or refers to
  // itself (at once or through others) would recurse without end: the chain is refused.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    std::string chain;
    // The chain starts at the first use of the repeated name: with A, B and C loading, a request
    // for B reports "B -> C -> B".
    for (auto it = std::find(loading_.begin(), loading_.end(), name); it != loading_.end(); ++it)
      chain += *it + " -> ";
    error = "template cycle: " + chain + name;
    return nullptr;
  }
  if (loading_.size() >= kMaxTemplateDepth) {
    error = "templates nested deeper than " + std::to_string(kMaxTemplateDepth) + " (at \"" + name +
            "\")";
    return nullptr;
  }
  const std::string file = name + ".json";
  Json j;
  if (!readJsonFile(contentDir_ + "/templates/" + file, j, error, limits_)) {
    // The read has already set an error; a missing file gets the clearer message, while a damaged
    // or oversized one keeps its own.
    if (!fs::exists(contentDir_ + "/templates/" + file))
      error = "unknown template \"" + name + "\"";
    return nullptr;
  }
  if (depth_ == 0) built_ = 0;
  ++depth_;
  // The name must be listed before the Builder runs, because the nested loads that check for a
  // cycle happen inside object() and writeFields().
  loading_.push_back(name);
  Builder b(engine_, scene, file, built_, limits_.maxObjects);
  GameObject* root = nullptr;
  try {
    root = b.object(j, nullptr, true);
    b.writeFields();
  } catch (const LoadError& e) {
    error = e.text;
    root = nullptr;
  } catch (const Json::exception& e) {
    error = file + ": " + e.what();
    root = nullptr;
  }
  // Both catch blocks fall through to here, so the name and the depth are taken back on failure as
  // well. A name left behind would make the next request look like a cycle.
  loading_.pop_back();
  --depth_;
  // Unlike a failed scene build, the scene lives on here, so the partly built tree has to be
  // removed from it. b.root() is null when the failure came before the first object was made.
  if (!root && b.root()) scene.destroy(b.root());
  return root;
}

}  // namespace sky
