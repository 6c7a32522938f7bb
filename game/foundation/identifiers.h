// The names every component shares: tags, layers, scenes and helicopter models.
// All class-wide; `Layers` is also the component that resolves the layer indices.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

// Tag texts used to find scene objects, for example the level label and the controls panel. A
// lookup matches the text, not the constant's name, so a changed value needs the same change on
// the tagged objects.
class Tags : public Component {
  SKY_COMPONENT(Tags)
 public:
  static inline const std::string PLAYER = "Player";
  static inline const std::string MAIN_CAMERA = "MainCamera";
  static inline const std::string PLAYER_RESPAWN = "PlayerRespawn";
  static inline const std::string CONTROLS_PANEL = "ControlsPanel";
  static inline const std::string TURN_ON_OFF_BUTTON = "TurnOnOffButton";
  // Spelt with one "s" in the value, unlike the constant; LevelsManager finds its label by this
  // spelling.
  static inline const std::string LEVEL_MESSAGE = "LevelMesage";
  static inline const std::string MISSILE_MOD_BUTTON = "MissileModButton";
  static inline const std::string SHOT_BUTTON = "ShotButton";
  static inline const std::string HUD_CANVAS = "HUDCanvas";
  static inline const std::string SHOT_MOD_MESSAGE = "ShotModMessage";
  static inline const std::string GAME_MANAGER = "GameManager";
  static inline const std::string SCORE_MANAGER = "ScoreManager";
  static inline const std::string SCALE_WORLD = "ScaleWorld";
  static inline const std::string QUALITY_DROP_DOWN = "QualityDropDown";
  static inline const std::string PLAYER_HEALTH_SLIDER = "PlayerHealthSlider";
  static inline const std::string THIRD_PERSON_CROSS_FIRE = "ThirdPersonCrossFire";
};

// Pairs each layer name with the index the engine's table gives it. Creating any Layers component
// fills the indices for the whole process, so code that reads one must run after that.
class Layers : public Component {
  SKY_COMPONENT(Layers)
 public:
  static inline const std::string WALKABLE_SURFACE = "Walkable Surface";
  static inline const std::string ENEMIES = "Enemies";
  // The names from here on are lookup keys for the layer table, so spelling, blanks and capitals
  // must agree with it.
  static inline const std::string DINAMIC_OBJECTS = "Dinamic Objects";
  static inline const std::string SHOOTABLE = "Shootable";
  static inline const std::string DEFAULT = "Default";
  static inline const std::string MISSILE = "Missile";
  static inline const std::string AUTOAIM = "AutoAim";
  static inline const std::string THIRD_PERSON_CAMERA = "ThirdPersonCamera";
  // The same text as Tags::PLAYER but a separate key: this one names a layer, that one a tag.
  static inline const std::string PLAYER = "Player";
  static inline const std::string NO_ENEMY_INTERACTION = "No Enemy Interaction";

  // 0 until the first Layers component is created; kept for the rest of the process.
  static inline int enemiesLayer = 0;
  static inline int defaultLayer = 0;
  static inline int dinamicObjectsLayer = 0;
  static inline int shootableLayer = 0;
  static inline int missileLayer = 0;
  static inline int autoAimLayer = 0;
  static inline int walkableSurfaceLayer = 0;
  // The index of THIRD_PERSON_CAMERA; this field and player hold layer indices like the others,
  // though their names lack the suffix.
  static inline int thirdPersonCamera = 0;
  static inline int player = 0;
  static inline int noEnemyInteractLayer = 0;

  // Describes only the operation, because the indices are static and registerFoundationIdentifiers
  // adds them.
  void describe(Fields& f) override {
    Component::describe(f);
    f.op("SetupLayers", this, &Layers::SetupLayers);
  }
  // Called on creation; may be called again and gives the same result.
  void onCreate() override { SetupLayers(); }
  // Overwrites all ten indices from the current engine's layer table.
  void SetupLayers();
};

// Scene names; prepareFirstScene compares the requested scene with SCENE_1 character for
// character.
class Scenes : public Component {
  SKY_COMPONENT(Scenes)
 public:
  static inline const std::string MAIN_MENU = "Main_Menu";
  static inline const std::string SCENE_1 = "scene_01";
};

// Helicopter model names, kept in one place so that users share one spelling.
class Strings : public Component {
  SKY_COMPONENT(Strings)
 public:
  static inline const std::string LITTLE_BIRD_HELICOPTER = "Little Bird Helicopter";
  static inline const std::string APACHE_HELICOPTER = "Apache Helicopter";
  static inline const std::string POLICE_HELICOPTER = "Police Helicopter";
};

// A declaration is enough here, as the registry is only passed by reference.
class ComponentRegistry;
// Registers the identifier components and the layer indices as class-wide fields.
void registerFoundationIdentifiers(ComponentRegistry& registry);

}  // namespace sky
