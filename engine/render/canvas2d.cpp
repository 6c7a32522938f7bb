/*
 * Draws flat rectangles, sprites, images and text in pixel coordinates with y up, gathering them
 * into one vertex list. create() packs the font and the sprites into a single atlas, so mixed text
 * and sprites can share a draw call. Between begin() and end() the drawing methods append
 * triangles, and a change of texture flushes what has been gathered. Drawing therefore appears in
 * call order, and end() is needed to send the last batch and put back blending and depth testing.
 */
#include "engine/render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace sky {

namespace {

// Maps pixels to clip space: on a 1280 x 720 screen (0, 0) goes to (-1, -1), the bottom-left
// corner, and (640, 360) to the centre.
const char* kVertex = R"(#version 330 core
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Atlas: the font in the top half, sprites in 128-pixel cells below it.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 1024;
constexpr int kFontHeight = 512;
constexpr int kSpriteCell = 128;
// Eight cells a row and 512 rows of pixels below the font leave room for 32 sprites; index 32
// would start at y 1024, past the atlas.
constexpr int kCellsPerRow = kAtlasWidth / kSpriteCell;
constexpr float kFontBakeSize = 36.0f;

// Top-left pixel of a sprite's cell: index 10 is column 2 of row 1, at (256, 640).
glm::ivec2 cellOrigin(int index) {
  return {(index % kCellsPerRow) * kSpriteCell, kFontHeight + (index / kCellsPerRow) * kSpriteCell};
}

void blit(const Picture& from, Picture& to, glm::ivec2 at) {
  for (int y = 0; y < from.height; ++y)
    for (int x = 0; x < from.width; ++x) to.set(at.x + x, at.y + y, from.at(x, y));
}

}  // namespace

std::unique_ptr<Canvas2D> Canvas2D::create(Renderer& renderer, Log& log,
                                           const std::string& fontPath) {
  std::unique_ptr<Canvas2D> canvas(new Canvas2D());
  canvas->renderer_ = &renderer;
  canvas->log_ = &log;
  canvas->shader_ = ShaderProgram::build("canvas", kVertex, kFragment,
                                         {{0, "aPosition"}, {1, "aUv"}, {2, "aColor"}}, log);
  if (!canvas->shader_) return nullptr;

  // Texels that nothing is copied over stay transparent but white, so filtering across an edge
  // into them fades the alpha without darkening the colour.
  Picture atlas = Picture::blank(kAtlasWidth, kAtlasHeight, 4, {255, 255, 255, 0});
  // A font that fails to bake does not stop creation: shapes still draw, and the text methods
  // return early.
  if (canvas->font_.bake(fontPath, kFontBakeSize, kAtlasWidth, kFontHeight, log))
    blit(canvas->font_.image(), atlas, {0, 0});
  for (int k = 0; k < kSpriteKindCount; ++k)
    blit(makeSprite(static_cast<SpriteKind>(k), kSpriteCell), atlas, cellOrigin(k));
  canvas->atlas_ = Texture::upload(atlas, true, log);
  if (!canvas->atlas_) return nullptr;
  canvas->atlasSize_ = {kAtlasWidth, kAtlasHeight};

  glGenVertexArrays(1, &canvas->vertexArray_);
  glBindVertexArray(canvas->vertexArray_);
  glGenBuffers(1, &canvas->vertexBuffer_);
  // The buffer must be bound before the attribute pointers are set, because the vertex array
  // records whichever buffer is bound at that moment. Locations 0 to 2 match the names bound when
  // the shader was built.
  glBindBuffer(GL_ARRAY_BUFFER, canvas->vertexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
  return canvas;
}

// Deleting GL objects needs the context to be current still.
Canvas2D::~Canvas2D() {
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void Canvas2D::begin(glm::ivec2 size, RenderTexture* target, glm::ivec2 viewport) {
  // An unfinished pass is sent first, while its own framebuffer is still bound.
  if (active_) end();
  active_ = true;
  screen_ = size;
  // size sets the units that callers draw in, viewport the pixels they cover. A size of 1280 x 720
  // on a 2560 x 1440 viewport doubles everything; a viewport that is not positive falls back to
  // the target's size, or to size itself.
  if (viewport.x <= 0 || viewport.y <= 0)
    viewport = target ? glm::ivec2(target->width(), target->height()) : size;
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer() : 0);
  glViewport(0, 0, viewport.x, viewport.y);
  vertices_.clear();
  // No texture has the id 0, so the first quad records its own.
  batchTexture_ = 0;
}

glm::vec4 Canvas2D::spriteUv(SpriteKind kind) const {
  glm::vec2 o = cellOrigin(static_cast<int>(kind));
  if (kind == SpriteKind::White) {  // the middle of the cell, away from any filtered edge
    return {o.x + 60, o.y + 60, o.x + 68, o.y + 68};
  }
  // In atlas pixels, which callers divide by the atlas size. The half-pixel inset keeps filtering
  // from reading the neighbouring cell: columns 128 to 255 become 128.5 to 255.5.
  return {o.x + 0.5f, o.y + 0.5f, o.x + kSpriteCell - 0.5f, o.y + kSpriteCell - 0.5f};
}

void Canvas2D::quad(const ScreenRect& r, glm::vec4 uv, glm::vec4 color, unsigned texture) {
  if (!active_ || r.width <= 0 || r.height <= 0) return;
  if (texture != batchTexture_) {
    // Flush before storing the new id, as the waiting vertices belong to the old texture.
    flush();
    batchTexture_ = texture;
  }
  // uv.y is the picture's top (v0) and belongs with the quad's top edge (y + height).
  Vertex2D a{{r.x, r.y}, {uv.x, uv.w}, color};
  Vertex2D b{{r.x + r.width, r.y}, {uv.z, uv.w}, color};
  Vertex2D c{{r.x + r.width, r.y + r.height}, {uv.z, uv.y}, color};
  Vertex2D d{{r.x, r.y + r.height}, {uv.x, uv.y}, color};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void Canvas2D::clippedQuad(const ScreenRect& r, glm::vec4 uv, glm::vec4 color, unsigned texture,
                           float clipRight) {
  if (r.x >= clipRight) return;
  if (r.x + r.width <= clipRight) {
    quad(r, uv, color, texture);
    return;
  }
  // Here the rectangle straddles the clip edge, so its width is positive. The texture is cut by
  // the same share as the width, which trims the picture instead of squeezing it.
  float kept = (clipRight - r.x) / r.width;
  quad({r.x, r.y, clipRight - r.x, r.height}, {uv.x, uv.y, uv.x + (uv.z - uv.x) * kept, uv.w},
       color, texture);
}

void Canvas2D::drawRect(const ScreenRect& rect, glm::vec4 color) {
  drawSprite(SpriteKind::White, rect, color);
}

void Canvas2D::drawSprite(SpriteKind kind, const ScreenRect& rect, glm::vec4 color, float border,
                          float fill) {
  glm::vec4 px = spriteUv(kind);
  glm::vec4 uv = px / glm::vec4(atlasSize_, atlasSize_);
  // fill cuts from the right: a rect at x 100, 200 wide, with fill 0.25 ends at 150.
  float clipRight = rect.x + rect.width * std::clamp(fill, 0.0f, 1.0f);
  int spriteBorderPx = spriteBorder(kind, kSpriteCell);
  // Border 0 stretches the sprite as a whole. A negative one picks the sprite's own border, held
  // to a quarter of the rect's shorter side.
  if (spriteBorderPx <= 0 || border == 0.0f) {
    clippedQuad(rect, uv, color, atlas_->id(), clipRight);
    return;
  }
  // Nine slices: corners keep their shape, edges stretch one way, the middle both.
  float b = border > 0 ? border
                       : std::min(static_cast<float>(spriteBorderPx),
                                  std::min(rect.width, rect.height) * 0.25f);
  // Opposite borders may meet but not overlap: a border of 30 on a rect 40 wide becomes 20, and
  // the empty middle column is dropped by quad().
  b = std::min({b, rect.width * 0.5f, rect.height * 0.5f});
  float bu = static_cast<float>(spriteBorderPx) / atlasSize_.x;
  float bv = static_cast<float>(spriteBorderPx) / atlasSize_.y;
  float xs[4] = {rect.x, rect.x + b, rect.x + rect.width - b, rect.x + rect.width};
  float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - b, rect.y + rect.height};
  float us[4] = {uv.x, uv.x + bu, uv.z - bu, uv.z};
  float vs[4] = {uv.w, uv.w - bv, uv.y + bv, uv.y};  // bottom to top of the quad
  // The clip edge applies to every slice, so a partly filled bar keeps its left corners and loses
  // what lies to the right.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      clippedQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                  {us[i], vs[j + 1], us[i + 1], vs[j]}, color, atlas_->id(), clipRight);
}

void Canvas2D::drawSpriteRadial(SpriteKind kind, const ScreenRect& rect, glm::vec4 color,
                                float fill) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (!active_ || fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
  // This method appends vertices itself, so it repeats the texture switch that quad() does.
  if (atlas_->id() != batchTexture_) {
    flush();
    batchTexture_ = atlas_->id();
  }
  const glm::vec4 uv = spriteUv(kind) / glm::vec4(atlasSize_, atlasSize_);
  const glm::vec2 centre(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
  const glm::vec2 half(rect.width * 0.5f, rect.height * 0.5f);
  // A point of the rect's inscribed ellipse and its texture coordinate (v0 is the top).
  auto vertex = [&](glm::vec2 unit) {
    glm::vec2 p = centre + unit * half;
    // t runs from 0 at the bottom to 1 at the top, hence the blend from uv.w, the bottom, to uv.y.
    glm::vec2 t = (p - glm::vec2(rect.x, rect.y)) / glm::vec2(rect.width, rect.height);
    return Vertex2D{p, {uv.x + (uv.z - uv.x) * t.x, uv.w + (uv.y - uv.w) * t.y}, color};
  };
  // 64 segments make a full circle; the sprites that use this keep inside the ellipse.
  constexpr float kTurn = 6.28318531f;
  // The count follows fill so that segments keep about the same angle: a quarter takes 16. At
  // least one is drawn for a tiny fill.
  const int segments = std::max(1, static_cast<int>(std::ceil(64.0f * fill)));
  const Vertex2D middle = vertex({0, 0});
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTurn * fill * i / segments, a1 = kTurn * fill * (i + 1) / segments;
    // Sine for x and cosine for y start the sweep at the top and turn clockwise, so a fill of 0.25
    // ends at the right.
    vertices_.insert(vertices_.end(), {middle, vertex({std::sin(a0), std::cos(a0)}),
                                       vertex({std::sin(a1), std::cos(a1)})});
  }
}

void Canvas2D::drawImage(const Texture& texture, const ScreenRect& rect, glm::vec4 color,
                         glm::vec4 uv) {
  // An image has its own texture, so alternating images with sprites or text costs a draw call at
  // each switch.
  quad(rect, uv, color, texture.id());
}

void Canvas2D::drawText(std::string_view text, glm::vec2 pen, float size, glm::vec4 color,
                        TextAlign align) {
  if (!font_.baked() || size <= 0) return;
  float scale = size / font_.bakedSize();
  float lineHeight = font_.lineHeight(size);
  size_t lineStart = 0;
  // The <= lets an empty last line through: for "ab" plus a newline, lineStart goes 0, 3, 4 and
  // the loop ends after the empty line at 3.
  for (int line = 0; lineStart <= text.size(); ++line) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
    float width = font_.measure(lineText, size);
    float x = pen.x - (align == TextAlign::Center  ? width * 0.5f
                       : align == TextAlign::Right ? width
                                                   : 0.0f);
    float y = pen.y - line * lineHeight;
    for (size_t pos = 0; pos < lineText.size();) {
      // The loop has no step of its own; nextCodePoint moves pos past the character it reads.
      const GlyphBox& g = font_.glyph(nextCodePoint(lineText, pos));
      ScreenRect r{x + g.min.x * scale, y + g.min.y * scale, (g.max.x - g.min.x) * scale,
                   (g.max.y - g.min.y) * scale};
      // Glyph coordinates are pixels of the font image, which sits at the atlas's (0, 0), so no
      // offset is added.
      glm::vec4 uv = glm::vec4(g.texMin, g.texMax) / glm::vec4(atlasSize_, atlasSize_);
      quad(r, uv, color, atlas_->id());
      // Advances even when the glyph's box is empty and quad() drew nothing, as for a space.
      x += g.advance * scale;
    }
    lineStart = lineEnd + 1;
  }
}

void Canvas2D::drawTextCentered(std::string_view text, const ScreenRect& rect, float size,
                                glm::vec4 color) {
  drawTextInRect(text, rect, size, color, TextAlign::Center, TextVerticalAlign::Middle);
}

void Canvas2D::drawTextInRect(std::string_view text, const ScreenRect& rect, float size,
                              glm::vec4 color, TextAlign align, TextVerticalAlign vertical) {
  if (!font_.baked()) return;
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  float ascent = font_.ascent(size), descent = font_.descent(size);
  // Descent is subtracted because it lies below the baseline as a negative number. With ascent 15,
  // descent -5, line height 22 and two lines the block is 42. Centred in a rect from 0 to 100 its
  // top is 71, so the first baseline is 56 and 29 pixels stay free above and below.
  float block = ascent - descent + (lines - 1) * font_.lineHeight(size);
  // The first line's baseline: the block's top less one ascent.
  float top = vertical == TextVerticalAlign::Top      ? rect.y + rect.height
              : vertical == TextVerticalAlign::Bottom ? rect.y + block
                                                      : rect.y + (rect.height + block) * 0.5f;
  // An anchor, not a left edge: drawText shifts every line from here by its own width.
  float x = align == TextAlign::Left    ? rect.x
            : align == TextAlign::Right ? rect.x + rect.width
                                        : rect.x + rect.width * 0.5f;
  drawText(text, {x, top - ascent}, size, color, align);
}

void Canvas2D::flush() {
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives 0.5
  // + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shader_->use();
  // The shader divides by this size, so it is kept at 1 or more.
  glUniform2f(shader_->uniform("uScreen"), static_cast<float>(std::max(screen_.x, 1)),
              static_cast<float>(std::max(screen_.y, 1)));
  glUniform1i(shader_->uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(vertexArray_);
  // The vertex array does not restore this binding, and the upload below goes to whatever is bound
  // here.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex2D), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  renderer_->stats().drawCalls += 1;
  renderer_->stats().triangles += static_cast<int>(vertices_.size() / 3);
  // Without this the next flush would draw these triangles again.
  vertices_.clear();
}

void Canvas2D::end() {
  if (!active_) return;
  flush();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  active_ = false;
}

}  // namespace sky
