#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/model_catalog.h"
#include "engine/render/model_library.h"
#include "engine/render/render_system.h"

namespace sky {

std::shared_ptr<Material> defaultMaterial() {
  static const std::shared_ptr<Material> material = std::make_shared<Material>("Default");
  return material;
}

void MeshRenderer::describe(Fields& f) {
  Component::describe(f);
  f.field("model", model);
  f.field("part", part);
  f.field("partObjects", partObjects);
  f.field("color", color);
  f.field("material", shared_);
}

void MeshRenderer::onCreate() {
  if (partObjects) createPartObjects();
}

void MeshRenderer::onEnable() {
  if (auto* system = scene().system<RenderSystem>()) system->add(*this);
}

void MeshRenderer::onDisable() {
  if (auto* system = scene().system<RenderSystem>()) system->remove(*this);
}

Material& MeshRenderer::sharedMaterial() {
  if (!shared_) shared_ = defaultMaterial();
  return *shared_;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  own_.reset();
}

Material& MeshRenderer::material() {
  if (!own_) own_ = std::make_unique<Material>(sharedMaterial());
  return *own_;
}

const Material* MeshRenderer::drawnMaterial() {
  if (own_) return own_.get();
  return &sharedMaterial();
}

void MeshRenderer::createPartObjects() {
  ModelCatalog* catalog = engine().find<ModelCatalog>();
  if (!catalog || model.empty()) return;
  const ModelData& data = catalog->get(model);
  // Parents come before children in a recipe only by habit, so place in rounds until
  // every part whose parent exists has been placed.
  std::vector<const ModelPart*> pending;
  for (const ModelPart& p : data.parts) pending.push_back(&p);
  std::map<std::string, Transform*> placed;
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const ModelPart& p = **it;
      const ModelPart* parentPart = p.parent.empty() ? nullptr : data.part(p.parent);
      if (parentPart && !placed.count(parentPart->name)) {
        ++it;
        continue;
      }
      Transform* parent = parentPart ? placed[parentPart->name] : &transform();
      Transform* existing = parent->find(p.name);
      GameObject* object =
          existing ? &existing->gameObject() : scene().createObject(p.name, parent);
      if (!existing) {
        object->setLayer(gameObject().layer());
        object->transform().setLocalPosition(p.pivot - (parentPart ? parentPart->pivot : Vec3(0)));
        auto* renderer = object->addComponent<MeshRenderer>();
        renderer->model = model;
        renderer->part = p.name;
        renderer->color = color;
        renderer->shared_ = shared_;
      }
      placed[p.name] = &object->transform();
      it = pending.erase(it);
      progress = true;
    }
  }
  // This renderer now only names the model; its parts draw themselves.
  part.clear();
  partObjects = true;
}

Bounds MeshRenderer::localBounds() const {
  ModelCatalog* catalog = engine().find<ModelCatalog>();
  if (!catalog || model.empty()) return {};
  const ModelData& data = catalog->get(model);
  if (part.empty()) return data.merged().bounds();
  const ModelPart* p = data.part(part);
  return p ? p->mesh.bounds() : Bounds{};
}

void MeshRenderer::collect(std::vector<DrawItem>& out, ModelLibrary& library) {
  if (model.empty() || partObjects) return;
  if (piecesLibrary_ != &library || piecesModel_ != model || piecesPart_ != part) {
    pieces_.clear();
    if (!part.empty()) {
      pieces_.push_back({library.mesh(model, part), glm::mat4(1.0f)});
    } else {
      for (const ModelPart& p : library.catalog().get(model).parts)
        pieces_.push_back({library.mesh(model, p.name), glm::translate(glm::mat4(1.0f), p.pivot)});
    }
    piecesLibrary_ = &library;
    piecesModel_ = model;
    piecesPart_ = part;
  }
  glm::mat4 world = transform().localToWorld();
  const Material* m = drawnMaterial();
  for (const Piece& piece : pieces_) {
    if (!piece.mesh) continue;
    out.push_back({piece.mesh, m, part.empty() ? world * piece.offset : world, color});
  }
}

}  // namespace sky
