/*
 * Names the fields of the two lighting components for describe(), and enters each component with
 * the scene's RenderSystem while it is enabled, taking it out again when it is disabled.
 */
#include "engine/render/lights.h"

#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace sky {

void DirectionalLight::describe(Fields& f) {
  Component::describe(f);
  f.field("color", color);
  f.field("intensity", intensity);
  f.field("shadows", shadows);
}

void RenderSettings::describe(Fields& f) {
  Component::describe(f);
  f.field("ambientColor", ambientColor);
  f.field("fog", fog);
  f.field("fogColor", fogColor);
  f.field("fogStart", fogStart);
  f.field("fogEnd", fogEnd);
}

void DirectionalLight::onEnable() {
  // The scene may have no RenderSystem; the light then stays unregistered and no error is raised.
  if (auto* system = scene().system<RenderSystem>()) system->add(*this);
}

void DirectionalLight::onDisable() {
  if (auto* system = scene().system<RenderSystem>()) system->remove(*this);
}

void RenderSettings::onEnable() {
  if (auto* system = scene().system<RenderSystem>()) system->add(*this);
}

void RenderSettings::onDisable() {
  if (auto* system = scene().system<RenderSystem>()) system->remove(*this);
}

}  // namespace sky
