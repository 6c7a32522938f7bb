// 2D drawing for the UI, in screen pixels with the origin at the bottom-left, y up.
//
// Everything drawn between begin() and end() is batched into as few draw calls as the
// textures allow: the procedural sprites, plain quads and the font share one atlas, so a
// whole HUD of sprites and text is one call. drawImage() with another texture starts a
// new batch. Drawn in call order (later on top), blended, without depth.
//
// Called by the UI's drawing pass after the cameras have rendered, once per frame.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font_atlas.h"
#include "engine/render/sprites.h"

namespace sky {

class Renderer;
class RenderTexture;
class ShaderProgram;
class Texture;

struct ScreenRect {
  float x = 0, y = 0;  // bottom-left corner, pixels
  float width = 0, height = 0;
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class Canvas2D {
 public:
  // Builds the sprite and font atlas; a font that fails to load is logged and text is then
  // skipped (the rest still draws). Null only when the shader fails.
  static std::unique_ptr<Canvas2D> create(Renderer& renderer, Log& log,
                                          const std::string& fontPath = kDefaultFontPath);
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  // Starts a pass over a screen of `size` pixels, drawing into `target` (null: the window).
  // `viewport` is the drawable's size in real pixels when it differs from `size` (a high-DPI
  // window); the picture is scaled to fill it. Zero: the same as `size` (or the target's).
  void begin(glm::ivec2 size, RenderTexture* target = nullptr, glm::ivec2 viewport = {0, 0});
  void drawRect(const ScreenRect& rect, glm::vec4 color);
  // Nine-slice sprites (rounded rect, button, bar) keep their corners at any size; `border`
  // is the corner size in screen pixels (negative: a quarter of the shorter side, at most
  // the sprite's own). `fill` below 1 draws only that fraction of the width, from the left
  // (health bars).
  void drawSprite(SpriteKind kind, const ScreenRect& rect, glm::vec4 color, float border = -1.0f,
                  float fill = 1.0f);
  // The sprite swept clockwise from the top through `fill` of a full turn (reload rings).
  void drawSpriteRadial(SpriteKind kind, const ScreenRect& rect, glm::vec4 color, float fill);
  // `uv`: (u0, v0, u1, v1) of the texture, v = 0 at the picture's top row.
  void drawImage(const Texture& texture, const ScreenRect& rect, glm::vec4 color,
                 glm::vec4 uv = {0, 0, 1, 1});
  // One or more lines of UTF-8 text; `pen` is the left (or centre, or right) end of the
  // first line's baseline; later lines go down by the line height. `size` in pixels.
  void drawText(std::string_view text, glm::vec2 pen, float size, glm::vec4 color,
                TextAlign align = TextAlign::Left);
  // Text centred in a rectangle, both ways.
  void drawTextCentered(std::string_view text, const ScreenRect& rect, float size, glm::vec4 color);
  // Text placed in a rectangle: lines aligned left, centre or right, the block at the top,
  // middle or bottom (UI labels).
  void drawTextInRect(std::string_view text, const ScreenRect& rect, float size, glm::vec4 color,
                      TextAlign align, TextVerticalAlign vertical);
  void end();

  const FontAtlas& font() const { return font_; }
  float measureText(std::string_view text, float size) const { return font_.measure(text, size); }

 private:
  Canvas2D() = default;
  struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  void quad(const ScreenRect& rect, glm::vec4 uvRect, glm::vec4 color, unsigned texture);
  // Like quad, cut off right of `clipRight` (screen x), texture coordinates cut to match.
  void clippedQuad(const ScreenRect& rect, glm::vec4 uvRect, glm::vec4 color, unsigned texture,
                   float clipRight);
  glm::vec4 spriteUv(SpriteKind kind) const;  // pixel rectangle in the atlas
  void flush();

  Renderer* renderer_ = nullptr;
  Log* log_ = nullptr;
  std::unique_ptr<ShaderProgram> shader_;
  std::unique_ptr<Texture> atlas_;
  FontAtlas font_;
  glm::ivec2 atlasSize_{0};
  unsigned vertexArray_ = 0, vertexBuffer_ = 0;
  std::vector<Vertex2D> vertices_;
  unsigned batchTexture_ = 0;
  glm::ivec2 screen_{0};
  bool active_ = false;
};

}  // namespace sky
