// The UI as it is laid out this frame, as plain data, for checks made from outside the
// program (a test driving the real window reads it; see apps/skyswat's --ui-layout).
//
// The report lists what is drawn and where presses go: every object of an enabled canvas
// that shows an enabled image or a non-empty text through display groups that leave it
// visible, and every control's pointer area (drawn or not: a stick's invisible touch area
// counts), in draw order:
//   { "screen": {"width": W, "height": H},
//     "elements": [ { "name", "path" ("Canvas/Panel/Button"), "canvas" (root canvas name),
//                     "canvasTag", "sortOrder", "depth" (0: the root canvas),
//                     "rect": [x, y, width, height] (screen pixels, origin bottom-left),
//                     "image": bool, "text": string, "fontSize" (drawn pixels, texts only),
//                     "drawn": bool (an image or a text is seen; false: a pointer area),
//                     "control": bool (takes pointer presses or clicks),
//                     "interactable": bool, "alpha": combined group alpha } ] }
// Nothing here runs unless asked: the app calls it on request.
#pragma once

#include <string>

#include "engine/core/fields.h"

namespace sky {

class UiEventSystem;
struct Screen;

// The report for `ui` on `screen`. Call after the frame's UI stage (layout done).
Json uiLayoutReport(UiEventSystem& ui, const Screen& screen);
// Writes the report to `path` (whole, through a temporary file renamed over it, so a reader
// never sees half of it). Error text, or empty.
std::string writeUiLayoutReport(UiEventSystem& ui, const Screen& screen, const std::string& path);

}  // namespace sky
