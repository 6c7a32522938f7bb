// What a UI object shows: a text label or an image. Both are raycast targets when
// `raycastTarget` is set (images by default, labels not, so a button's caption does not
// hide the button from the pointer; a hit on a caption goes to the button anyway).
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/sprite.h"

namespace sky {

// Where text sits in its rectangle. In scene files either the name ("MiddleCenter") or
// the number (4).
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
const char* textAlignmentName(TextAlignment a);

template <>
struct FieldCodec<TextAlignment> {
  static constexpr const char* kName = "alignment";
  static Json read(TextAlignment a, RefContext*) { return textAlignmentName(a); }
  static std::string write(TextAlignment& a, const Json& j, RefContext*);
};

class Text final : public Component {
  SKY_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 24;  // pixels
  glm::vec4 colour{1.0f};
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool raycastTarget = false;

  void describe(Fields& f) override;
};

class Image final : public Component {
  SKY_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;  // nullptr: a plain quad of `colour`
  glm::vec4 colour{1.0f};
  bool raycastTarget = true;
  float fillAmount = 1;     // 0..1 of the width drawn, from the left (bars)
  bool radialFill = false;  // fillAmount sweeps clockwise from the top instead (rings)

  void describe(Fields& f) override;
};

}  // namespace sky
