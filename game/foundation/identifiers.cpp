/*
 * Copies the indices of the named layers from the engine's layer table into class-wide fields, and
 * registers the identifier components together with those fields. The fields exist once per
 * process, so each Layers component writes the same ones.
 */
#include "game/foundation/identifiers.h"

#include "engine/core/engine.h"

namespace sky {

void Layers::SetupLayers() {
  // The indices are copies: a later change to the table shows in them only after another call.
  const LayerTable& t = engine().layers;
  defaultLayer = t.indexOf(DEFAULT);
  enemiesLayer = t.indexOf(ENEMIES);
  dinamicObjectsLayer = t.indexOf(DINAMIC_OBJECTS);
  shootableLayer = t.indexOf(SHOOTABLE);
  missileLayer = t.indexOf(MISSILE);
  autoAimLayer = t.indexOf(AUTOAIM);
  walkableSurfaceLayer = t.indexOf(WALKABLE_SURFACE);
  thirdPersonCamera = t.indexOf(THIRD_PERSON_CAMERA);
  player = t.indexOf(PLAYER);
  noEnemyInteractLayer = t.indexOf(NO_ENEMY_INTERACTION);
}

void registerFoundationIdentifiers(ComponentRegistry& r) {
  r.add<Tags>();
  r.add<Layers>();
  r.add<Scenes>();
  r.add<Strings>();
  // These belong to no instance and Layers::describe leaves them out, so they are registered here
  // under their class-qualified names.
  r.addStatic("Layers::enemiesLayer", Layers::enemiesLayer);
  r.addStatic("Layers::defaultLayer", Layers::defaultLayer);
  r.addStatic("Layers::dinamicObjectsLayer", Layers::dinamicObjectsLayer);
  r.addStatic("Layers::shootableLayer", Layers::shootableLayer);
  r.addStatic("Layers::missileLayer", Layers::missileLayer);
  r.addStatic("Layers::autoAimLayer", Layers::autoAimLayer);
  r.addStatic("Layers::walkableSurfaceLayer", Layers::walkableSurfaceLayer);
  r.addStatic("Layers::thirdPersonCamera", Layers::thirdPersonCamera);
  r.addStatic("Layers::player", Layers::player);
  r.addStatic("Layers::noEnemyInteractLayer", Layers::noEnemyInteractLayer);
}

}  // namespace sky
