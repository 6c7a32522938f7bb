// The screen the game is shown on, in pixels (origin bottom-left, y up). The app keeps it
// current (window resizes, --resolution); headless runs use 1280x720 unless told.
// Reached through engine.find<Screen>().
#pragma once

namespace sky {

struct Screen {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  float dpi = 0;  // dots per inch of the display; 0 when nobody knows (headless)
  // A person is looking: the windowed game, not a headless or scripted run. Help meant
  // for a new player is shown only then.
  bool interactive = false;
};

}  // namespace sky
