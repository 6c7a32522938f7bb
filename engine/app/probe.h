// A named value of a running game, as the headless runner and whole-game tests see it:
//   tag=TAG:Component.field    the field on the first active object with TAG
//   name=OBJECT:Component.field  the same, by object name (or OBJECT:Component.field)
//   Class::field               a class-wide field
//   axis=NAME, button=NAME     a virtual axis value, a virtual button held state
// Every object also answers Transform.position, Transform.eulerAngles (world values),
// Transform.localScale, Transform.localPosition and GameObject.active. A component is
// looked up on the object, then in its subtree (the first found).
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace sky {

struct Input;

class Probe {
 public:
  enum class Kind { Tag, Name, Static, Axis, Button };
  // False and `error` for text that names no value.
  static bool parse(const std::string& text, Probe& out, std::string& error);

  // The value now; null for a missing object, component or field.
  Json read(Engine& engine) const;
  // Error text, empty on success. Axes are written by their owner (the runner keeps
  // one registered axis per name), not here.
  std::string write(Engine& engine, const Json& value) const;
  const std::string& text() const { return text_; }
  Kind kind() const { return kind_; }
  const std::string& target() const { return target_; }

 private:
  GameObject* object(Engine& engine) const;
  Kind kind_ = Kind::Name;
  std::string text_, target_, component_, field_;
};

// Finds the first component of `type` on `object` or in its subtree (inactive included).
Component* findComponentInTree(GameObject& object, const std::string& type);

}  // namespace sky
