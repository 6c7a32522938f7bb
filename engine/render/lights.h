// Scene lighting as components: the sun (DirectionalLight: it shines along its object's
// forward axis) and RenderSettings (ambient light and distance fog). The RenderSystem uses
// the first active, enabled one of each; without them the defaults of Lighting hold.
// The sun casts shadows when the quality level in use has them, unless `shadows` is off.
#pragma once

#include "engine/core/component.h"
#include "engine/render/lighting.h"

namespace sky {

class DirectionalLight : public Component {
  SKY_COMPONENT(DirectionalLight)
 public:
  Vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 0.85f;
  bool shadows = true;
  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
};

class RenderSettings : public Component {
  SKY_COMPONENT(RenderSettings)
 public:
  Vec3 ambientColor{0.42f, 0.47f, 0.55f};
  bool fog = true;
  Vec3 fogColor{0.62f, 0.78f, 0.92f};
  float fogStart = 80.0f;  // scene units from the camera
  float fogEnd = 450.0f;
  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sky
