// Pointer events as the UI event system delivers them (see event_system.h).
//
// A pointer is the mouse's left button (id -1), one finger (its touch id) or an injected
// pointer (the headless runner's script, tests). Positions are screen pixels, origin
// bottom-left, y up: the unit of UI placements.
#pragma once

#include <cstdint>

#include "engine/math/types.h"

namespace sky {

struct PointerEvent {
  int id = 0;
  Vec2 position = Vec2(0.0f);       // pixels, now
  Vec2 delta = Vec2(0.0f);          // pixels moved since this pointer's previous event
  Vec2 pressPosition = Vec2(0.0f);  // pixels, where it went down
};

// Which events a handler wants; the event system looks for the nearest object (the hit
// object, then its parents) that has a handler for the event in question.
enum PointerEventBits : std::uint32_t {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerDrag = 1u << 2,
  kPointerClick = 1u << 3,  // down and up on the same object
};

// Implemented by components next to their Component base (the on-screen joystick, the
// controls below). Called by UiEventSystem::beginFrame (frame stage 1), only while the
// component is enabled and its object active.
//   down:  the pointer went down over this object (or a child without a handler)
//   drag:  the pointer that went down here moved, wherever it is now
//   up:    the pointer that went down here lifted, wherever it is now
//   click: down and up over this same object, delivered after up
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual std::uint32_t pointerEvents() const { return kPointerDown | kPointerUp | kPointerDrag; }
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace sky
