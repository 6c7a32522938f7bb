#include "engine/render/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace sky {

namespace {

// Signed distance (pixels, negative inside) to each shape, with the sprite's centre at the
// origin and `r` = half the sprite's size. Coverage comes from the distance, so every edge is
// anti-aliased by one pixel.
using Shape = std::function<float(glm::vec2 p, float r, float& shade)>;

float circle(glm::vec2 p, float radius) { return glm::length(p) - radius; }

float roundedRect(glm::vec2 p, glm::vec2 half, float corner) {
  glm::vec2 q = glm::abs(p) - half + corner;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float ring(glm::vec2 p, float radius, float width) {
  return std::abs(glm::length(p) - radius) - width * 0.5f;
}

float box(glm::vec2 p, glm::vec2 center, glm::vec2 half) {
  glm::vec2 q = glm::abs(p - center) - half;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f);
}

// A gun sight: a ring, four ticks across it and a centre dot; sizes are fractions of r.
struct Sight {
  float ringRadius, ringWidth, tickHalfWidth, tickAt, tickHalfLength, dot;
};
float sight(glm::vec2 p, float r, const Sight& s) {
  float d = ring(p, r * s.ringRadius, r * s.ringWidth);
  const float t = r * s.tickHalfWidth, at = r * s.tickAt, l = r * s.tickHalfLength;
  d = std::min(d, box(p, {0, at}, {t, l}));
  d = std::min(d, box(p, {0, -at}, {t, l}));
  d = std::min(d, box(p, {at, 0}, {l, t}));
  d = std::min(d, box(p, {-at, 0}, {l, t}));
  return std::min(d, circle(p, r * s.dot));
}

struct SpriteInfo {
  SpriteKind kind;
  const char* name;
  float borderFraction;  // nine-slice border as a fraction of the size
  Shape shape;           // shade: brightness 0..1 the shape may lower; alpha via distance
};

const SpriteInfo kSprites[] = {
    {SpriteKind::White, "white", 0.0f, [](glm::vec2, float, float&) { return -1e6f; }},
    {SpriteKind::CircleBase, "circle_base", 0.0f,
     [](glm::vec2 p, float r, float& shade) {
       float rim = ring(p, r * 0.94f, r * 0.08f);
       if (rim > 0.0f) shade = -0.7f;  // the inside reads as a faint fill (alpha 0.3)
       return std::min(rim, circle(p, r * 0.9f));
     }},
    {SpriteKind::Knob, "knob", 0.0f,
     [](glm::vec2 p, float r, float& shade) {
       float d = glm::length(p) / r;
       shade = d > 0.85f ? 0.75f : 1.0f - 0.15f * d;  // darker rim, lighter middle
       return circle(p, r * 0.96f);
     }},
    {SpriteKind::RoundedRect, "rounded_rect", 0.25f,
     [](glm::vec2 p, float r, float&) { return roundedRect(p, glm::vec2(r - 1.0f), r * 0.25f); }},
    {SpriteKind::Button, "button", 0.25f,
     [](glm::vec2 p, float r, float& shade) {
       float outer = roundedRect(p, glm::vec2(r - 1.0f), r * 0.25f);
       shade = outer < -r * 0.07f ? 0.8f : 1.0f;  // the border is brighter than the face
       return outer;
     }},
    {SpriteKind::Crosshair, "crosshair", 0.0f,
     [](glm::vec2 p, float r, float&) {
       return sight(p, r, {0.6f, 0.07f, 0.045f, 0.7f, 0.25f, 0.06f});
     }},
    {SpriteKind::Mark, "mark", 0.0f,
     [](glm::vec2 p, float r, float&) {
       glm::vec2 a = glm::abs(p);  // one corner bracket, mirrored into all four
       float t = r * 0.06f, e = r * 0.92f, l = r * 0.35f;
       return std::min(box(a, {e - l * 0.5f, e}, {l * 0.5f, t}),
                       box(a, {e, e - l * 0.5f}, {t, l * 0.5f}));
     }},
    {SpriteKind::Dot, "dot", 0.0f,
     [](glm::vec2 p, float r, float&) { return circle(p, r * 0.9f); }},
    {SpriteKind::Bar, "bar", 0.125f,
     [](glm::vec2 p, float r, float&) { return roundedRect(p, glm::vec2(r - 1.0f), r * 0.2f); }},
    {SpriteKind::Ring, "ring", 0.0f,
     [](glm::vec2 p, float r, float&) { return ring(p, r * 0.86f, r * 0.14f); }},
    {SpriteKind::IconEngine, "icon_engine", 0.0f,
     [](glm::vec2 p, float r, float&) {
       // A ring open at the top with a bar through the gap.
       float d = ring(p, r * 0.55f, r * 0.13f);
       d = std::max(d, -box(p, {0, r * 0.5f}, {r * 0.22f, r * 0.45f}));
       return std::min(d, box(p, {0, r * 0.38f}, {r * 0.075f, r * 0.38f}));
     }},
    {SpriteKind::IconControls, "icon_controls", 0.0f,
     [](glm::vec2 p, float r, float&) {
       const float rows[3] = {r * 0.5f, 0, -r * 0.5f},
                   knobs[3] = {-r * 0.3f, r * 0.35f, -r * 0.05f};
       float d = 1e6f;
       for (int i = 0; i < 3; ++i) {
         d = std::min(d, box(p, {0, rows[i]}, {r * 0.72f, r * 0.045f}));
         d = std::min(d, circle(p - glm::vec2(knobs[i], rows[i]), r * 0.15f));
       }
       return d;
     }},
    {SpriteKind::IconLevel, "icon_level", 0.0f,
     [](glm::vec2 p, float r, float&) {
       float d = ring(p, r * 0.68f, r * 0.09f);
       d = std::min(d, box(p, {0, 0}, {r * 0.92f, r * 0.05f}));
       return std::min(d, circle(p, r * 0.14f));
     }},
    {SpriteKind::IconMode, "icon_mode", 0.0f,
     [](glm::vec2 p, float r, float&) {
       // A rocket pointing up: body, nose and two fins.
       float d = roundedRect(p - glm::vec2(0, r * 0.05f), {r * 0.15f, r * 0.6f}, r * 0.15f);
       glm::vec2 a(std::abs(p.x), p.y);
       d = std::min(d, box(a, {r * 0.25f, -r * 0.45f}, {r * 0.12f, r * 0.17f}));
       return std::min(d, box(a, {r * 0.05f, -r * 0.75f}, {r * 0.08f, r * 0.1f}));
     }},
    {SpriteKind::IconAim, "icon_aim", 0.0f,
     [](glm::vec2 p, float r, float&) {
       return sight(p, r, {0.5f, 0.09f, 0.05f, 0.62f, 0.28f, 0.09f});
     }},
};

const SpriteInfo& info(SpriteKind kind) {
  int i = std::clamp(static_cast<int>(kind), 0, kSpriteKindCount - 1);
  return kSprites[i];
}

}  // namespace

Picture makeSprite(SpriteKind kind, int size) {
  size = std::max(size, 2);
  Picture image = Picture::blank(size, size, 4);
  const SpriteInfo& sprite = info(kind);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      glm::vec2 p(x + 0.5f - r, r - (y + 0.5f));
      float shade = 1.0f;
      float d = sprite.shape(p, r, shade);
      float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (shade < 0.0f) {  // a negative shade asks for translucency instead of darkness
        alpha *= 1.0f + shade;
        shade = 1.0f;
      }
      auto v = static_cast<std::uint8_t>(std::clamp(shade, 0.0f, 1.0f) * 255.0f + 0.5f);
      image.set(x, y, {v, v, v, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f)});
    }
  }
  return image;
}

int spriteBorder(SpriteKind kind, int size) {
  return static_cast<int>(info(kind).borderFraction * size + 0.5f);
}

const char* spriteName(SpriteKind kind) { return info(kind).name; }

bool spriteByName(const std::string& name, SpriteKind& out) {
  for (const SpriteInfo& s : kSprites)
    if (name == s.name) {
      out = s.kind;
      return true;
    }
  return false;
}

}  // namespace sky
