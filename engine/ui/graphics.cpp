/*
 * Converts text alignments to and from their scene file form and lists the fields Text and Image
 * expose. Reading a file accepts a name or a number, and both end as the same enum value.
 */
#include "engine/ui/graphics.h"

#include <array>

namespace sky {

namespace {
// Indexed by the enum's value, so the order must match TextAlignment: entry 4 is MiddleCenter in
// both.
constexpr std::array<const char*, 9> kAlignmentNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

const char* textAlignmentName(TextAlignment a) {
  const auto i = static_cast<size_t>(a);
  // A value outside the table gives the default alignment's name rather than reading past the end.
  return i < kAlignmentNames.size() ? kAlignmentNames[i] : "MiddleCenter";
}

std::string FieldCodec<TextAlignment>::write(TextAlignment& a, const Json& j, RefContext*) {
  if (j.is_number_integer()) {
    const long long i = j.get<long long>();
    // Checked before the cast, so -1 or 9 gives an error and leaves `a` as it was.
    if (i < 0 || i >= static_cast<long long>(kAlignmentNames.size()))
      return "alignment number out of range 0..8";
    a = static_cast<TextAlignment>(i);
    return {};
  }
  if (j.is_string())
    for (size_t i = 0; i < kAlignmentNames.size(); ++i)
      if (j.get<std::string>() == kAlignmentNames[i]) {
        a = static_cast<TextAlignment>(i);
        return {};
      }
  return "expected an alignment such as \"MiddleCenter\"";
}

void Text::describe(Fields& f) {
  Component::describe(f);
  f.field("text", text);
  f.field("fontSize", fontSize);
  f.field("colour", colour);
  f.field("alignment", alignment);
  f.field("raycastTarget", raycastTarget);
}

void Image::describe(Fields& f) {
  Component::describe(f);
  f.field("sprite", sprite);
  f.field("colour", colour);
  f.field("raycastTarget", raycastTarget);
  f.field("fillAmount", fillAmount);
  f.field("radialFill", radialFill);
}

}  // namespace sky
