/*
 * Turns recipe JSON into named parts with finished meshes. Text flows from loadModelRecipe to
 * parseModelRecipe, which has readPart build each part; that in turn generates a height field if
 * asked and adds every shape through addShape, as a unit primitive under a transform. Small typed
 * readers throw RecipeError for a bad value, and the nearest catch decides how much is lost: one
 * shape inside the shape loop, otherwise the whole part. Duplicate names, mirrored copies and
 * unknown parents are settled in parseModelRecipe, which sees all parts together.
 */
#include "engine/render/model_recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/content_file.h"

namespace sky {

namespace {

using nlohmann::json;

// Thrown inside the parser for one bad value; caught where the shape or part is skipped.
struct RecipeError {
  std::string what;
};

// The readers share one pattern: a missing key gives the fallback, a value of the wrong type
// throws. contains() must come first, because operator[] on a const json is undefined for a
// missing key.
glm::vec3 readVec3(const json& j, const char* key, glm::vec3 fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw RecipeError{std::string("\"") + key + "\" must be an array of three numbers"};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

float readFloat(const json& j, const char* key, float fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw RecipeError{std::string("\"") + key + "\" must be a number"};
  return j[key].get<float>();
}

// Out-of-range numbers are clamped without a message and fractions are cut off: with limits 3 and
// 64, 2.9 becomes 2 and then 3, and 100 becomes 64.
int readInt(const json& j, const char* key, int fallback, int lo, int hi) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw RecipeError{std::string("\"") + key + "\" must be a number"};
  return std::clamp(j[key].get<int>(), lo, hi);
}

bool readBool(const json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_boolean()) throw RecipeError{std::string("\"") + key + "\" must be true or false"};
  return j[key].get<bool>();
}

std::string readString(const json& j, const char* key, const std::string& fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) throw RecipeError{std::string("\"") + key + "\" must be a string"};
  return j[key].get<std::string>();
}

// Accepts both notations and gives 8 bits per channel; without an alpha the colour is opaque.
// "#ff8000" reads the pairs at 1, 3 and 5 as 255, 128 and 0, with alpha 255.
Color8 parseColor(const json& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               std::all_of(s.begin() + 1, s.end(), [](char c) {
                 // isxdigit is undefined for negative values, which a plain char can hold for
                 // non-ASCII text.
                 return std::isxdigit(static_cast<unsigned char>(c)) != 0;
               });
    // Checked before any stoi call, since stoi throws standard exceptions that the RecipeError and
    // json handlers in readPart do not catch.
    if (!hex) throw RecipeError{"colour \"" + s + "\" is not #rrggbb or #rrggbbaa"};
    auto byte = [&](size_t at) {
      return static_cast<std::uint8_t>(std::stoi(s.substr(at, 2), nullptr, 16));
    };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
      std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
    // Starting at 255 leaves alpha opaque when only three numbers are given. Adding 0.5 rounds to
    // nearest: 0.5 becomes 127.5, then 128.
    Color8 c{255, 255, 255, 255};
    for (size_t i = 0; i < v.size(); ++i)
      c[i] = static_cast<std::uint8_t>(std::clamp(v[i].get<float>(), 0.0f, 1.0f) * 255.0f + 0.5f);
    return c;
  }
  throw RecipeError{"a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1"};
}

Color8 readColor(const json& j, const char* key, Color8 fallback) {
  return j.contains(key) ? parseColor(j[key]) : fallback;
}

// Only warns; the caller goes on with the keys it knows. `j` must be an object, which the callers
// test first, because it.key() throws on other kinds of value.
void checkKeys(const json& j, const std::set<std::string>& known, const std::string& where,
               Log& log) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key())) log.warning(where + ": unknown field \"" + it.key() + "\"");
}

glm::quat eulerDegrees(glm::vec3 e) {
  // Roll about z first, then pitch about x, then yaw about y.
  return glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
}

// The rotation that turns +y onto `direction` (unit length) by the shortest way.
glm::quat rotationFromUp(glm::vec3 direction) {
  glm::vec3 up(0, 1, 0);
  float c = glm::dot(up, direction);
  // Close to straight down the cross product shrinks to zero and so does s, which is divided by
  // below. A half turn about x gives the same direction without the division.
  if (c < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
  glm::vec3 axis = glm::cross(up, direction);
  // With t the angle between the vectors, s is 2 cos(t/2), so s / 2 is the quaternion's w, and the
  // cross product, of length sin(t), divided by s has length sin(t/2). For direction +x: c = 0, s
  // = 1.414, w = 0.707 and z = -0.707, a quarter turn about -z.
  float s = std::sqrt((1.0f + c) * 2.0f);
  return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// Unit-sized primitives (extents 1 on every axis); the shape's "size" scales them.
using ShapeBuilder = std::function<MeshData(const json&, Color8)>;
// Maps the recipe's "type" to a builder, made once on first call. Each builder receives the whole
// shape object so that it can read the keys only it uses, such as "taper" or "rings".
const std::map<std::string, ShapeBuilder>& shapeBuilders() {
  static const std::map<std::string, ShapeBuilder> builders = {
      {"box", [](const json&, Color8 c) { return makeBox(glm::vec3(1.0f), c); }},
      {"cylinder",
       [](const json& j, Color8 c) {
         // The wider end keeps radius 0.5, so the shape still fills a unit box and "size" stays
         // its true extent. Taper 0.5 gives radii 0.5 at the bottom and 0.25 at the top; taper 2
         // gives 0.25 and 0.5. A negative taper counts as 0, a point.
         float taper = std::max(readFloat(j, "taper", 1.0f), 0.0f);
         float bottom = taper > 1.0f ? 0.5f / taper : 0.5f;
         return makeCylinder(bottom, bottom * taper, 1.0f, readInt(j, "segments", 8, 3, 64), c,
                             readBool(j, "caps", true));
       }},
      {"cone",
       [](const json& j, Color8 c) {
         return makeCylinder(0.5f, 0.0f, 1.0f, readInt(j, "segments", 8, 3, 64), c,
                             readBool(j, "caps", true));
       }},
      {"sphere",
       [](const json& j, Color8 c) {
         return makeEllipsoid(glm::vec3(0.5f), readInt(j, "segments", 8, 3, 64),
                              readInt(j, "rings", 5, 2, 32), c);
       }},
      {"wedge", [](const json&, Color8 c) { return makeWedge(glm::vec3(1.0f), c); }},
      {"disc",
       [](const json& j, Color8 c) {
         return makeDisc(0.5f, readInt(j, "segments", 12, 3, 64), c, readColor(j, "edgeColor", c));
       }},
  };
  return builders;
}

// These sets serve checkKeys alone. A key newly read by the parser must be added here too, or each
// use of it logs a warning, and a recipe that logs is not baked.
const std::set<std::string> kShapeKeys = {"type",  "size",      "position", "rotation",  "from",
                                          "to",    "thickness", "color",    "edgeColor", "segments",
                                          "rings", "taper",     "caps",     "mirrorX",   "comment"};
const std::set<std::string> kPartKeys = {"name",    "parent", "pivot",       "spinAxis",
                                         "mirrorX", "shapes", "heightfield", "comment"};
const std::set<std::string> kFieldKeys = {"seed",        "size",     "cells",       "landRadius",
                                          "height",      "seaDepth", "featureSize", "octaves",
                                          "colorJitter", "flats",    "bands"};

// Appends one shape to the part's mesh, in the part's own space around its pivot. Throws for bad
// input, which readPart reports with the shape's index.
void addShape(const json& j, MeshData& mesh) {
  if (!j.is_object()) throw RecipeError{"a shape must be an object"};
  std::string type = readString(j, "type", "");
  auto builder = shapeBuilders().find(type);
  if (builder == shapeBuilders().end()) throw RecipeError{"unknown shape type \"" + type + "\""};
  Color8 color = readColor(j, "color", Color8{200, 200, 200, 255});
  glm::vec3 size = readVec3(j, "size", glm::vec3(1.0f));
  glm::vec3 position = readVec3(j, "position", glm::vec3(0));
  glm::quat rotation = eulerDegrees(readVec3(j, "rotation", glm::vec3(0)));
  // One of the two keys is enough; the other end is then the part's origin.
  if (j.contains("from") || j.contains("to")) {
    // A limb between two points: the shape's y axis runs from "from" to "to".
    glm::vec3 from = readVec3(j, "from", glm::vec3(0)), to = readVec3(j, "to", glm::vec3(0));
    float length = glm::length(to - from);
    // Rejected because the direction below divides by this length.
    if (length < 1e-6f) throw RecipeError{"\"from\" and \"to\" are the same point"};
    float thickness = readFloat(j, "thickness", 0.1f);
    // The unit shape is centred, so it is stretched to the full length and moved to the midpoint.
    // From [0, 0, 0] to [0, 2, 0] with thickness 0.1 gives size (0.1, 2, 0.1), position (0, 1, 0)
    // and no rotation.
    size = glm::vec3(thickness, length, thickness);
    position = (from + to) * 0.5f;
    rotation = rotationFromUp((to - from) / length);
  }
  // Applied right to left: scaling comes first, along the shape's own axes, then turning, then
  // moving. Scaling after the turn would skew a rotated shape.
  glm::mat4 transform = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                        glm::scale(glm::mat4(1.0f), size);
  MeshData shape = builder->second(j, color);
  mesh.append(shape, transform);
  // The mirror stands left of the transform, so it reflects the placed shape across the part's x =
  // 0: a box at x = 2 gets its copy at x = -2.
  if (readBool(j, "mirrorX", false))
    mesh.append(shape, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * transform);
}

// Keys that are absent keep the defaults of HeightFieldSettings, apart from the seed, which
// defaults to 1. An error thrown here, even in one flat or band, reaches the outer catch in
// readPart and drops the whole part.
HeightFieldSettings readHeightField(const json& j, const std::string& where, Log& log) {
  if (!j.is_object()) throw RecipeError{"\"heightfield\" must be an object"};
  checkKeys(j, kFieldKeys, where, log);
  HeightFieldSettings s;
  s.seed = static_cast<std::uint32_t>(readInt(j, "seed", 1, 0, 0x7fffffff));
  s.size = std::max(readFloat(j, "size", s.size), 1.0f);
  s.cells = readInt(j, "cells", s.cells, 1, 512);
  s.landRadius = readFloat(j, "landRadius", s.landRadius);
  s.height = readFloat(j, "height", s.height);
  s.seaDepth = readFloat(j, "seaDepth", s.seaDepth);
  s.featureSize = readFloat(j, "featureSize", s.featureSize);
  s.octaves = readInt(j, "octaves", s.octaves, 1, 8);
  s.colorJitter = std::clamp(readFloat(j, "colorJitter", s.colorJitter), 0.0f, 1.0f);
  for (const json& f : j.value("flats", json::array())) {
    glm::vec3 c = readVec3(f, "center", glm::vec3(0));  // [x, 0, z]
    s.flats.push_back({{c.x, c.z}, readFloat(f, "radius", 10.0f), readFloat(f, "height", 2.0f)});
  }
  for (const json& b : j.value("bands", json::array()))
    s.bands.push_back(
        {readFloat(b, "below", 1e9f), readColor(b, "color", Color8{128, 128, 128, 255})});
  // Recipes may list bands in any order; they leave here by ascending limit. A band without
  // "below" has limit 1e9 and so sorts after the usual heights.
  std::sort(s.bands.begin(), s.bands.end(),
            [](const HeightBand& a, const HeightBand& b) { return a.below < b.below; });
  return s;
}

// Builds one part; shapes that fail are skipped with an error naming them.
bool readPart(const json& j, const std::string& source, size_t index, ModelPart& part, Log& log) {
  // Messages use the index until the name has been read.
  std::string where = source + ": part " + std::to_string(index);
  try {
    if (!j.is_object()) throw RecipeError{"a part must be an object"};
    part.name = readString(j, "name", "");
    if (part.name.empty()) throw RecipeError{"a part needs a \"name\""};
    where = source + ": part \"" + part.name + "\"";
    checkKeys(j, kPartKeys, where, log);
    part.parent = readString(j, "parent", "");
    part.pivot = readVec3(j, "pivot", glm::vec3(0));
    part.spinAxis = readVec3(j, "spinAxis", glm::vec3(0));
    // The field's mesh becomes the start of the part's mesh, and any shapes are appended to it.
    // heightField holds the field alone, without those shapes.
    if (j.contains("heightfield")) {
      auto field = std::make_shared<HeightField>(
          HeightField::generate(readHeightField(j["heightfield"], where, log)));
      part.mesh = field->toMesh();
      part.heightField = field;
    }
    // One branch is a temporary, so the conditional yields a copy, which the const reference keeps
    // alive through the loop.
    const json& shapes = j.contains("shapes") ? j["shapes"] : json::array();
    if (!shapes.is_array()) throw RecipeError{"\"shapes\" must be an array"};
    for (size_t s = 0; s < shapes.size(); ++s) {
      std::string shapeWhere = where + ": shape " + std::to_string(s);
      // An inner try, so that a bad shape costs only itself and the loop goes on.
      try {
        if (shapes[s].is_object()) checkKeys(shapes[s], kShapeKeys, shapeWhere, log);
        addShape(shapes[s], part.mesh);
      } catch (const RecipeError& e) {
        log.error(shapeWhere + ": " + e.what + " (shape skipped)");
      } catch (const json::exception& e) {
        log.error(shapeWhere + ": " + e.what() + " (shape skipped)");
      }
    }
  } catch (const RecipeError& e) {
    log.error(where + ": " + e.what + " (part skipped)");
    return false;
  } catch (const json::exception& e) {
    log.error(where + ": " + e.what() + " (part skipped)");
    return false;
  }
  // Reached by a part without shapes and also by one whose shapes all failed.
  if (part.mesh.empty()) {
    log.error(where + ": no shapes (part skipped)");
    return false;
  }
  return true;
}

// Cuts at the last dot only: "content/models/tree.old.json" gives "tree.old".
std::string stemOf(const std::string& source) {
  size_t slash = source.find_last_of('/');
  std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

// Returns the first match or null. The pointer is into `parts`, so adding parts can invalidate it.
const ModelPart* ModelData::part(std::string_view partName) const {
  for (const ModelPart& p : parts)
    if (p.name == partName) return &p;
  return nullptr;
}

// Pivots are already in model space, so each part moves by its own pivot only; adding the parents'
// pivots would count them twice.
MeshData ModelData::merged() const {
  MeshData all;
  for (const ModelPart& p : parts) all.append(p.mesh, glm::translate(glm::mat4(1.0f), p.pivot));
  return all;
}

size_t ModelData::triangleCount() const {
  size_t n = 0;
  for (const ModelPart& p : parts) n += p.mesh.triangleCount();
  return n;
}

bool parseModelRecipe(std::string_view text, const std::string& source, ModelData& out, Log& log) {
  // Cleared first, so a failed parse does not leave an earlier model's parts behind.
  out = ModelData{};
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {  // syntax, or a number too large for a double
    log.error(source + ": not valid JSON: " + e.what());
    return false;
  }
  if (!root.is_object() || !root.contains("parts") || !root["parts"].is_array()) {
    log.error(source + ": a model recipe is an object with a \"parts\" array");
    return false;
  }
  checkKeys(root, {"name", "parts", "comment"}, source, log);
  out.name = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>()
                                                               : stemOf(source);
  const json& parts = root["parts"];
  out.parts.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    ModelPart part;
    if (!readPart(parts[i], source, i, part, log)) continue;
    // Mirrored copies are in the list too, so a part named like an earlier mirror is also skipped.
    if (out.part(part.name)) {
      log.error(source + ": part \"" + part.name + "\" appears twice (second one skipped)");
      continue;
    }
    std::string mirrorName;
    if (parts[i].contains("mirrorX") && parts[i]["mirrorX"].is_string())
      mirrorName = parts[i]["mirrorX"].get<std::string>();
    // The part is moved in, not copied: a height field's mesh is megabytes.
    const bool mirrorTaken =
        !mirrorName.empty() && (out.part(mirrorName) || mirrorName == part.name);
    if (mirrorTaken) {
      log.error(source + ": part \"" + part.name + "\": mirror name \"" + mirrorName +
                "\" is taken (mirror skipped)");
    } else if (!mirrorName.empty()) {
      // The mesh is reflected about its own pivot and the pivot about x = 0, which together
      // reflect the part through the model: a pivot of (0.5, 1, 0) becomes (-0.5, 1, 0). The copy
      // keeps the same parent.
      ModelPart mirrored;
      mirrored.name = mirrorName;
      mirrored.parent = part.parent;
      mirrored.pivot = part.pivot * glm::vec3(-1, 1, 1);
      mirrored.spinAxis = part.spinAxis;
      // Must happen before `part` is moved into the list, which takes its mesh away.
      mirrored.mesh.append(part.mesh, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
      out.parts.push_back(std::move(part));
      out.parts.push_back(std::move(mirrored));
      continue;
    }
    out.parts.push_back(std::move(part));
  }
  // Checked only after all parts are in, because a child may be listed before its parent.
  for (const ModelPart& p : out.parts)
    if (!p.parent.empty() && !out.part(p.parent))
      log.warning(source + ": part \"" + p.name + "\": parent \"" + p.parent +
                  "\" does not exist (hangs from the root)");
  if (out.parts.empty()) {
    log.error(source + ": no usable part");
    return false;
  }
  return true;
}

bool loadModelRecipe(const std::string& path, ModelData& out, Log& log) {
  // A recipe is a list of parts; a file far larger is not one.
  constexpr size_t kMaxRecipeBytes = 4u << 20;
  std::string text;
  // An empty string from readContentFile means success.
  if (auto err = readContentFile(path, kMaxRecipeBytes, text); !err.empty()) {
    log.error("render: cannot read model recipe " + path + ": " + err);
    out = ModelData{};
    return false;
  }
  return parseModelRecipe(text, path, out, log);
}

ModelData fallbackModel(const std::string& name) {
  ModelData model;
  model.name = name;
  ModelPart body;
  body.name = "body";
  body.mesh = makeBox(glm::vec3(1.0f), Color8{255, 0, 255, 255});
  model.parts.push_back(std::move(body));
  return model;
}

}  // namespace sky
