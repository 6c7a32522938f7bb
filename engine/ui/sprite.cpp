/*
 * Reads sprite recipes from a JSON file and turns them into Sprite objects, checking every value
 * on the way. A file passes a size limit, a nesting limit and the parser before one recipe is
 * looked up by name and read over a Sprite's defaults. Errors travel back as text, with the file
 * and sprite names added on the way out. The asset loader keeps the parsed file between requests,
 * while loadSpriteRecipe reads it anew on each call.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/fields.h"

namespace sky {

namespace {

constexpr std::array<std::string_view, 15> kShapes = {
    "white",       "circle_base",   "knob",       "rounded_rect", "button",
    "crosshair",   "mark",          "dot",        "bar",          "ring",
    "icon_engine", "icon_controls", "icon_level", "icon_mode",    "icon_aim"};

constexpr size_t kMaxFileBytes = 1u << 20;  // the recipes are a few kilobytes
constexpr int kMaxSide = 4096;

bool readSmallFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  if (text.size() > kMaxFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return false;
  }
  return true;
}

bool readSide(const Json& recipe, const char* key, int& out, std::string& error) {
  // A missing key is no error: `out` keeps the default it came with.
  if (!recipe.contains(key)) return true;
  const Json& v = recipe[key];
  // The type is tested first because get would throw on a string. Reading as long long keeps a
  // value too big for int from being cut down into the allowed range.
  if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxSide) {
    error =
        std::string("\"") + key + "\" must be a whole number from 1 to " + std::to_string(kMaxSide);
    return false;
  }
  out = v.get<int>();
  return true;
}

// Fills `s` from one recipe object; error text or empty.
std::string readRecipe(const Json& recipe, Sprite& s) {
  if (!recipe.is_object()) return "a recipe must be a JSON object";
  std::string error;
  if (recipe.contains("shape")) {
    if (!recipe["shape"].is_string() || !isSpriteShape(recipe["shape"].get<std::string>()))
      return "unknown \"shape\" (known: white, circle_base, knob, rounded_rect, button, "
             "crosshair, mark, dot, bar)";
    s.shape = recipe["shape"].get<std::string>();
  }
  // Sides come before the border, whose limit depends on them.
  if (!readSide(recipe, "width", s.width, error) || !readSide(recipe, "height", s.height, error))
    return error;
  if (recipe.contains("colour")) {
    if (auto e = FieldCodec<glm::vec4>::write(s.colour, recipe["colour"], nullptr); !e.empty())
      return "\"colour\": " + e;
    for (int i = 0; i < 4; ++i)
      if (!(s.colour[i] >= 0.0f && s.colour[i] <= 1.0f)) return "\"colour\" values must be 0 to 1";
  }
  if (recipe.contains("border")) {
    const Json& b = recipe["border"];
    // Two borders must fit in the smaller side: an 80 by 60 sprite allows 30, while 31 doubles to
    // 62 and is refused.
    if (!b.is_number_integer() || b.get<long long>() < 0 ||
        b.get<long long>() * 2 > std::min(s.width, s.height))
      return "\"border\" must be a whole number from 0 to half the smaller side";
    s.border = b.get<int>();
  }
  return {};
}

// Bracket depth outside strings. The recipes are a flat object of flat objects; checking
// before parsing keeps hostile nesting away from the JSON value's recursive destructor.
int nestingDepth(const std::string& text) {
  // Brackets inside strings do not count, and an escaped quote does not end a string. A file like
  // {"knob": {"colour": [1, 1, 1, 1]}} gives 3.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[')
      deepest = std::max(deepest, ++depth);
    else if (c == '}' || c == ']')
      --depth;
  }
  return deepest;
}

bool safeAssetName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // Dots and slashes are refused, so a name cannot look like a path. The cast is needed because
  // isalnum is undefined for negative char values.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::span<const std::string_view> spriteShapes() { return kShapes; }

bool isSpriteShape(std::string_view shape) {
  for (auto s : kShapes)
    if (s == shape) return true;
  return false;
}

namespace {

bool readSpriteFile(const std::string& path, Json& all, std::string& error) {
  std::string text;
  if (!readSmallFile(path, text, error)) return false;
  if (nestingDepth(text) > 8) {
    error = path + ": nested too deeply";
    return false;
  }
  // The false turns exceptions off; a syntax error comes back as a discarded value instead.
  all = Json::parse(text, nullptr, false);
  if (all.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  if (!all.is_object()) {
    error = path + ": expected an object of sprite recipes";
    return false;
  }
  return true;
}

std::shared_ptr<Sprite> spriteFromFile(const Json& all, const std::string& path,
                                       const std::string& name, std::string& error) {
  auto it = all.find(name);
  if (it == all.end()) {
    error = path + ": no sprite \"" + name + "\"";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  // On an error the partly filled sprite is dropped, so callers get a complete one or nullptr.
  if (auto e = readRecipe(*it, *sprite); !e.empty()) {
    error = path + ": sprite \"" + name + "\": " + e;
    return nullptr;
  }
  return sprite;
}

}  // namespace

std::shared_ptr<Sprite> loadSpriteRecipe(const std::string& path, const std::string& name,
                                         std::string& error) {
  Json all;
  if (!readSpriteFile(path, all, error)) return nullptr;
  return spriteFromFile(all, path, name, error);
}

void registerUiAssets(Assets& assets) {
  // The sprites file is read and parsed once, at the first sprite asked for, not once per
  // sprite: a level asks for dozens. Like the assets it gives, it is kept for the run.
  struct SpriteFile {
    std::string path;  // the file read; another content folder reads its own
    Json all;
    std::string error;
  };
  // Owned by the loader through the shared pointer, so the parsed file outlives this function.
  auto file = std::make_shared<SpriteFile>();
  assets.addLoader<Sprite>([&assets, file](const std::string& name, std::string& error) {
    if (!safeAssetName(name)) {
      error = "sprite name \"" + name + "\" is not a plain name like \"knob\"";
      return std::shared_ptr<Sprite>();
    }
    const std::string path = assets.contentDir + "/ui/sprites.json";
    // The stored path starts empty, so the first request always reads the file; later ones read
    // again only if contentDir has changed.
    if (file->path != path) {
      file->path = path;
      file->error.clear();
      // A failure is remembered as well: later requests for the same path return the stored error
      // without touching the file.
      if (!readSpriteFile(path, file->all, file->error)) file->all = Json();
    }
    if (!file->error.empty()) {
      error = file->error;
      return std::shared_ptr<Sprite>();
    }
    return spriteFromFile(file->all, path, name, error);
  });
}

}  // namespace sky
