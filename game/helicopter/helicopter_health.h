// csHellicopterHealth: the health of the player's helicopter, on its root object beside
// csHellicopter and its Rigidbody. One per helicopter: a respawn destroys the wreck and
// creates a fresh helicopter with a fresh component.
//
// Who calls what, and when:
//   onCreate    clears isDead, whitens the materials, finds its partners by tag, shows the HUD
//   onFirstRun  the health slider shows currentHealth
//   TakeDamage  the enemies' bites (5) and blasts (30); smoke below 40 (grey) and 20 (black),
//               Death at 0 or less
//   Death       one life lost, HUD hidden, explosion, charred body, a grounded wreck thrown
//               up, the destruction sound; then Respawn (5 s) or GameOver (5 s, main menu)
//
// States: healthy (40 or more), grey smoke [20, 40), black smoke (0, 20), dead (0 or less).
// Health never rises on a living helicopter, so each smoke starts at most once.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sky {

class CanvasGroup;
class GlobalSoundsManager;
class Material;
class Rigidbody;
class Slider;
class csHellicopter;

class csHellicopterHealth : public Component {
  SKY_COMPONENT(csHellicopterHealth)
 public:
  float currentHealth = 100;  // may go below zero; 100 on every new helicopter
  // Scene data: the effect templates, copied under smokePoint.
  Ref<GameObject> GreySmoke;
  Ref<GameObject> BlackSmoke;
  Ref<GameObject> Explosion;
  std::shared_ptr<Material> material;           // the body's main material ("_Color")
  std::shared_ptr<Material> secondaryMaterial;  // may be empty
  Ref<GameObject> currentParticle;              // the smoke or explosion now shown
  Ref<GameObject> smokePoint;                   // where the effects are attached
  bool isGreySmokePlaying = false;
  bool isBlackSmokePlaying = false;
  Ref<GlobalSoundsManager> globalSoundsManager;
  Ref<Component> submitManager;  // SubmitManager, reached by its type and operation name
  Ref<Rigidbody> rb;
  Ref<csHellicopter> helicopter;
  Ref<Component> playerRespawn;  // PlayerRespawn; called through HelicopterPlacer
  Vec3 explosionForceOriginOffSet{0.0f, -2.0f, 0.0f};
  bool isChangingSmoothCameraTime = false;
  Ref<GameObject> bigCollider;  // switched off at death; may be empty
  Ref<CanvasGroup> HUDCanvasGroup;
  Ref<Slider> playerHealthSlider;

  // True from a helicopter's death until the next helicopter is created; while set the
  // flight model, its published position and the engine sound are frozen.
  static inline bool isDead = false;
  // Lives left for the whole program run: 3 at a game's start from the menu, -1 per death.
  static inline int currentLives = 0;

  // Seconds from the crash to the next helicopter or to the main menu.
  static constexpr float kAfterDeathDelay = 5.0f;
  // The follow camera's smooth time while it watches the wreck.
  static constexpr float kWreckCameraSmoothTime = 7.0f;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFirstRun() override;

  // Lowers the health and shows it on the slider (also after death, while the HUD is
  // hidden); after death nothing else happens.
  void TakeDamage(int amount);

 private:
  void SetSmoke(GameObject* smoke);
  void DestroySmoke(GameObject* smoke);
  void Death();
  void FollowTheWreck();
  void SetMaterialsColor(glm::vec4 main, glm::vec4 secondary);
  void ShowHealth();
  Routine ChangeSmoothTimeInCamera();
  Routine Respawn();
  Routine GameOver();
  // The main camera's follow camera while it is on the third-person layer, else nullptr.
  class HelicopterFollower* ThirdPersonCamera() const;
  class HelicopterPlacer* Placer() const;
};

}  // namespace sky
