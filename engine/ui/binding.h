// UI bindings: what a button click or a value change calls. A binding names an object, a
// component type on it and one of that component's described operations, with an optional
// constant argument:
//
//   "onClick": [{"object": {"ref": "Door"}, "component": "DoorLock", "op": "Open"}]
//   "onValueChanged": [{"object": {"ref": "Options"}, "component": "Mixer",
//                       "op": "SetMusicVolume"}]
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace sky {

struct UiBinding {
  Ref<GameObject> object;
  std::string component;  // registered type name; the first such component on `object`
  std::string op;
  Json arg;  // null: none
};

template <>
struct FieldCodec<UiBinding> {
  static constexpr const char* kName = "binding";
  static Json read(const UiBinding& b, RefContext* c);
  static std::string write(UiBinding& b, const Json& j, RefContext* c);
};

// Calls each binding in order (a copy, so an operation may rewrite the list). With a
// constant argument the operation gets [arg]. Otherwise a non-null `value` (the new value
// of a slider, toggle or drop-down) is offered as [value], and an operation that takes no
// argument is called with []. A binding whose object is gone, or whose component or
// operation is missing, is logged as an error naming `source` and `event`, and skipped.
void invokeBindings(Component& source, const char* event, const std::vector<UiBinding>& bindings,
                    const Json& value = nullptr);
// The same on a list the caller keeps unchanged during the calls (a copy it owns): what a
// repeating event uses, so that a tick takes nothing from the heap.
void callBindings(Component& source, const char* event, const std::vector<UiBinding>& calls,
                  const Json& value = nullptr);

}  // namespace sky
