#include "engine/render/lights.h"

namespace sky {

void DirectionalLight::describe(Fields& f) {
  Component::describe(f);
  f.field("color", color);
  f.field("intensity", intensity);
}

void RenderSettings::describe(Fields& f) {
  Component::describe(f);
  f.field("ambientColor", ambientColor);
  f.field("fog", fog);
  f.field("fogColor", fogColor);
  f.field("fogStart", fogStart);
  f.field("fogEnd", fogEnd);
}

}  // namespace sky
