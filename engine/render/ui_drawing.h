// Draws the UI's flat draw list (engine/ui, UiEventSystem::buildDrawList) on the canvas:
// sprites by their shape name, nine-sliced by their border, filled from the left by their
// fill amount; text in its rectangle by its alignment. Called by RenderSystem::drawGui.
#pragma once

#include "engine/render/canvas2d.h"
#include "engine/ui/draw_list.h"

namespace sky {

void drawUi(Canvas2D& canvas, const UiDrawList& items);

}  // namespace sky
