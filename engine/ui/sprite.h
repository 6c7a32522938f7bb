// UI sprites: procedural pictures described by recipes in content/ui/sprites.json and drawn
// by the renderer (the shape names match its procedural sprite kinds). An Image holds one
// as a shared asset: `std::shared_ptr<Sprite>`, named in scene files ("knob").
//
//   content/ui/sprites.json: {"knob": {"shape": "knob", "width": 80, "height": 80,
//                                      "colour": [1, 1, 1, 0.9], "border": 0}, ...}
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/math/types.h"

namespace sky {

struct Sprite {
  std::string name;
  int width = 64;  // natural size in pixels (an Image without a placement uses it)
  int height = 64;
  std::string shape = "white";  // one of spriteShapes()
  glm::vec4 colour{1.0f};       // tint of the white shape; multiplied with the Image colour
  int border = 0;               // nine-slice border in pixels; 0 stretches the whole picture
};

// The procedural shapes a recipe may name.
std::span<const std::string_view> spriteShapes();
bool isSpriteShape(std::string_view shape);

// The recipe `name` from the sprites file at `path`; nullptr and `error` (naming the file
// and the sprite) when the file is unreadable or the recipe is missing or malformed.
std::shared_ptr<Sprite> loadSpriteRecipe(const std::string& path, const std::string& name,
                                         std::string& error);

// Sprite assets by name from <contentDir>/ui/sprites.json.
void registerUiAssets(Assets& assets);

}  // namespace sky
