// MeshRenderer: draws a model from content/models at its object's placement.
//
//   {"type": "MeshRenderer", "model": "windmill", "material": "WindmillBody"}
//       every part of the model, each at its pivot (a still object)
//   {"type": "MeshRenderer", "model": "windmill", "part": "sails"}
//       one part, its pivot at the object's origin (an object that moves on its own)
//   {"type": "MeshRenderer", "model": "spider"} beside an {"type": "Animator", ...}
//       every part, posed by the object's Animator: each part the animator's rig names
//       turns and shifts about its joint, carrying the parts that hang from it; no child
//       objects (what a crowd of animated objects should use)
//   {"type": "MeshRenderer", "model": "spider", "partObjects": true}
//       on creation, one child object per part (named as the part, nested as the recipe
//       says, placed at its pivot) with its own MeshRenderer: the game finds "sails"
//       or "leg_front_left" by name and turns it. Existing children of those names are kept.
//
// Colour: the drawn colour is the material's "_Color" times this renderer's `color`, times
// the model's vertex colours. `material` is shared (an asset by name: every renderer naming
// it changes together); material() gives this renderer a copy of its own, as the game does
// for one object's flash or char. Copies and tints never cost a draw call (see renderer.h).
// Code that sets a shared material should take it from the assets
// (engine.assets.get<Material>("Name")): template copies carry materials by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model_library.h"
#include "engine/render/renderer.h"

namespace sky {

class Animator;
class ModelCatalog;

class MeshRenderer : public Component {
  SKY_COMPONENT(MeshRenderer)
 public:
  std::string model;
  std::string part;  // empty: every part
  bool partObjects = false;
  glm::vec4 color{1.0f};  // this renderer's own tint

  void describe(Fields& f) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  // The material shared with other renderers (the module's white default when none is set).
  Material& sharedMaterial();
  std::shared_ptr<Material> sharedMaterialPtr() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: a copy of the shared one made on the first call (later
  // changes to the shared one no longer reach it).
  Material& material();

  // Makes the child objects of `partObjects` now (onCreate does it when the flag is set).
  void createPartObjects();
  // The model's box around this object's origin (every part, or the one part); the
  // catalog's fallback box when the model is missing. Zero without a model catalog.
  Bounds localBounds() const;

  // Appends what to draw this frame (called by RenderSystem::render).
  void collect(std::vector<DrawItem>& out, ModelLibrary& library);

 private:
  friend class RenderSystem;
  int slot_ = -1;  // index in the RenderSystem's list while registered
  const Material* drawnMaterial();
  std::shared_ptr<Material> shared_;
  std::unique_ptr<Material> own_;
  // What `model`/`part` draws, looked up once per model and part (the library's lookup by
  // name costs more than drawing them): one part's mesh, or every part of the model.
  // (The names are compared with those of the library's list, not kept here: a crowd
  // of renderers adds up.)
  void bind(ModelLibrary& library);
  bool boundTo(const ModelLibrary& library) const;
  ModelLibrary* piecesLibrary_ = nullptr;
  const ModelPieces* pieces_ = nullptr;        // the model's parts
  const ModelPieces::Piece* piece_ = nullptr;  // the one part drawn, when `part` names one
  std::unique_ptr<std::string> otherPart_;     // a `part` not in that list (unknown: logged)
  const Mesh* partMesh_ = nullptr;
  // The object's Animator posing every part, and for each part its index in the
  // animator's rig (-1: the rig does not move it). Empty when nothing poses the parts.
  Ref<Animator> animator_;
  std::vector<int16_t> rigIndex_;
};

// The engine's default material for renderers given none: opaque white, shared.
std::shared_ptr<Material> defaultMaterial();

}  // namespace sky
