// Scene and template files: JSON data.
//
// A scene file (content/scenes/NAME.json) is {"objects": [OBJECT, ...]}; a template file
// (content/templates/NAME.json) is one OBJECT, its root. An OBJECT is
//   {"name": "Lamp", "id": "lamp", "tag": "Light", "layer": "Default",
//    "active": true, "position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z],
//    "components": [{"type": "AudioSource", "enabled": true, FIELD: VALUE, ...}],
//    "children": [OBJECT, ...]}
// or a copy of a template: {"template": "Street_Lamp", "name": ..., "position": ...,
//    "rotation": ..., "set": {"Component.field": VALUE}, "children": [...]}.
// Placement values are local to the parent. Field values are JSON; references are
// {"ref": "NAME-OR-ID"} for an object of the same file, {"template": "NAME"} for a
// template root, and a plain string for an asset.
//
// Loading is all or nothing: any error (malformed JSON, a number out of range, unknown
// component, field, tag or layer, wrong type, dangling reference, a template that contains
// or refers to itself, a file too large, not a regular file or nested too deeply) names the
// file, the object and the field, and nothing of the scene is kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace sky {

struct ContentLimits {
  size_t maxFileBytes = 8u << 20;
  int maxNesting = 96;  // JSON brackets; object trees are far shallower
  // Objects one scene or template load may make, template copies included (a template of
  // ten copies of a template of ten copies... grows as a power).
  size_t maxObjects = 200000;
};

class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::string contentDir);

  // Reads content/project.json: the layer and tag tables and the fixed step.
  // Returns an error text, empty on success.
  std::string loadProject();
  // Builds (does not activate) the scene NAME; nullptr and `error` on failure.
  std::unique_ptr<Scene> build(const std::string& name, std::string& error);
  // Builds a scene from JSON text; `file` names it in errors.
  std::unique_ptr<Scene> buildFromText(const std::string& text, const std::string& file,
                                       const std::string& name, std::string& error);
  // Builds a scene from parsed JSON (the background load parses off the main thread).
  std::unique_ptr<Scene> buildFromJson(const Json& j, const std::string& file,
                                       const std::string& name, std::string& error);
  // Reads and parses content/scenes/NAME.json; touches nothing of the engine, so it may run
  // on any thread. False and `error` for a bad name, a missing or malformed file.
  bool readScene(const std::string& name, Json& out, std::string& error) const;
  // Loads content/templates/NAME.json into `scene`'s template pool.
  GameObject* loadTemplate(Scene& scene, const std::string& name, std::string& error);
  bool sceneExists(const std::string& name) const;
  const std::string& contentDir() const { return contentDir_; }

 private:
  Engine& engine_;
  std::string contentDir_;
  ContentLimits limits_;
  std::vector<std::string> loading_;  // templates being loaded, outermost first
  size_t built_ = 0;                  // objects made by the load in progress
  int depth_ = 0;                     // scene and template loads in progress
};

// Reads a whole content file with the size and nesting caps; error names the file.
bool readJsonFile(const std::string& path, Json& out, std::string& error,
                  const ContentLimits& limits = {});
bool parseJsonText(const std::string& text, const std::string& file, Json& out, std::string& error,
                   const ContentLimits& limits = {});

}  // namespace sky
