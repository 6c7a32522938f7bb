/*
 * Finds the settings component by tag and type name, then copies five of its fields by name into a
 * plain struct on each read, so changed settings show at the next read.
 */
#include "game/helicopter/controls_view.h"

#include "engine/core/fields_io.h"
#include "engine/core/scene.h"
#include "game/foundation/identifiers.h"

namespace sky {

bool ControlsView::find(Scene& scene) {
  // Cleared first, so that a failed search does not keep the component of an earlier one.
  controls_.reset();
  GameObject* panel = scene.findWithTag(Tags::CONTROLS_PANEL);
  if (!panel) return false;
  if (Component* c = panel->getComponent("Controls")) controls_ = c->selfRef();
  return found();
}

ControlsSettings ControlsView::read() const {
  ControlsSettings s;
  Component* c = controls_.get();
  if (!c) return s;
  auto readInt = [c](const char* name, int& out) {
    if (auto v = readField(*c, name, nullptr); v && v->is_number_integer()) out = v->get<int>();
  };
  readInt("usedControlSetting", s.usedControlSetting);
  readInt("A", s.A);
  readInt("C", s.C);
  readInt("isAxisYInverted", s.isAxisYInverted);
  readInt("SI", s.SI);
  return s;
}

}  // namespace sky
