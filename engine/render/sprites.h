// Procedural UI sprites, drawn here at start-up: white shapes with alpha coverage, so a
// quad's colour tints them. The canvas packs them into its atlas.
#pragma once

#include "engine/render/picture.h"

namespace sky {

enum class SpriteKind {
  White,        // opaque square: plain coloured quads
  CircleBase,   // joystick base: a ring around a faint disc
  Knob,         // joystick knob: a shaded disc with a rim
  RoundedRect,  // panels; nine-slice
  Button,       // a rounded rect with a brighter border; nine-slice
  Crosshair,    // aim crosshair: a ring with four ticks
  Mark,         // target mark: four corner brackets
  Dot,          // small round dot (third-person crosshair)
  Bar,          // slider track and fill: a slim rounded bar; nine-slice
  Ring,         // a thin ring inside the sprite's circle (reload rings, swept radially)
  IconEngine,   // button icons: a power symbol,
  IconControls, //   three sliders,
  IconLevel,    //   an artificial horizon,
  IconMode,     //   a rocket,
  IconAim,      //   a gun sight
  Count
};

constexpr int kSpriteKindCount = static_cast<int>(SpriteKind::Count);

// The sprite as a `size` x `size` RGBA picture.
Picture makeSprite(SpriteKind kind, int size);
// Nine-slice border in pixels of a `size` sprite (0: the sprite stretches whole).
int spriteBorder(SpriteKind kind, int size);
// "circle_base", "knob", ...; the names scenes and UI data use.
const char* spriteName(SpriteKind kind);
// The kind for a name; false when no sprite has that name.
bool spriteByName(const std::string& name, SpriteKind& out);

}  // namespace sky
