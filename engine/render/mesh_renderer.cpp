/*
 * Turns a model name, and optionally a part name, into draw items. While enabled, the component is
 * registered with the scene's RenderSystem. collect() checks that the last lookup still fits the
 * names and the library, calls bind() if not, and appends an item per mesh, placed by pivots or by
 * an Animator's pose. With partObjects set it appends nothing, as the child objects from
 * createPartObjects() have renderers of their own.
 */
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/model_catalog.h"
#include "engine/render/model_library.h"
#include "engine/render/render_system.h"

namespace sky {

// Callers share one object, so a change made through sharedMaterial() on a renderer without a
// material shows on the others that have none.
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
  // drawnMaterial() prefers the own copy, so keeping it would hide the new shared material.
  // References handed out by material() end here.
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
  // A part listed before its parent waits for a later round. A round that places nothing ends the
  // loop, so parts whose parents form a circle stay unplaced instead of keeping it running.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const ModelPart& p = **it;
      // When no part has the parent's name, this part hangs directly from this object, as a root
      // does.
      const ModelPart* parentPart = p.parent.empty() ? nullptr : data.part(p.parent);
      if (parentPart && !placed.count(parentPart->name)) {
        ++it;
        continue;
      }
      Transform* parent = parentPart ? placed[parentPart->name] : &transform();
      // A child found by name keeps its own position, layer and components; it only serves as the
      // parent for the parts below it.
      Transform* existing = parent->find(p.name);
      GameObject* object =
          existing ? &existing->gameObject() : scene().createObject(p.name, parent);
      if (!existing) {
        object->setLayer(gameObject().layer());
        // Pivots count from the model's origin but a local position from the parent: a part at (0,
        // 5, 1) under one at (0, 4, 0) goes to (0, 1, 1).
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
  // Needed when this method is called without the flag set: collect() would otherwise draw the
  // whole model on top of its parts.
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

bool MeshRenderer::boundTo(const ModelLibrary& library) const {
  // Comparing names on each collect() lets `model` and `part` be assigned at any time. For the
  // whole model both piece_ and otherPart_ are null; for one part, one of them holds its name.
  if (piecesLibrary_ != &library || !pieces_ || pieces_->model != model) return false;
  if (part.empty()) return !piece_ && !otherPart_;
  return piece_ ? piece_->name == part : otherPart_ && *otherPart_ == part;
}

void MeshRenderer::bind(ModelLibrary& library) {
  piecesLibrary_ = &library;
  pieces_ = &library.pieces(model);
  piece_ = nullptr;
  otherPart_.reset();
  partMesh_ = nullptr;
  animator_.reset();
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<int16_t>().swap(rigIndex_);
  if (!part.empty()) {
    for (const ModelPieces::Piece& p : pieces_->parts)
      if (!piece_ && p.name == part) piece_ = &p;
    if (piece_) {
      partMesh_ = piece_->mesh;
    } else {  // unknown (the library logs it) or outside the model's tree
      partMesh_ = library.mesh(model, part);
      otherPart_ = std::make_unique<std::string>(part);
    }
    return;
  }
  // An Animator beside a renderer of the whole model poses its parts here.
  Animator* animator = gameObject().getComponent<Animator>();
  AnimationStateMachine* machine = animator ? animator->machine() : nullptr;
  if (!machine) return;
  bool any = false;
  rigIndex_.reserve(pieces_->parts.size());
  for (const ModelPieces::Piece& piece : pieces_->parts) {
    // Runs parallel to pieces_->parts, so parts the rig does not know need their negative entry
    // too.
    rigIndex_.push_back(static_cast<int16_t>(machine->rig().find(piece.name)));
    any |= rigIndex_.back() >= 0;
  }
  // The rig names none of the parts: animator_ stays empty and collect() places them by their
  // pivots.
  if (!any) {
    std::vector<int16_t>().swap(rigIndex_);
    return;
  }
  animator_ = animator->selfRef<Animator>();
  animator->wantPose();
}

void MeshRenderer::collect(std::vector<DrawItem>& out, ModelLibrary& library) {
  if (model.empty() || partObjects) return;
  if (!boundTo(library)) bind(library);
  const glm::mat4 world = transform().localToWorld();
  const Material* m = drawnMaterial();
  if (!part.empty()) {
    if (partMesh_) out.push_back({partMesh_, m, world, color});
    return;
  }
  const auto& parts = pieces_->parts;
  AnimationStateMachine* machine = animator_ ? animator_->machine() : nullptr;
  const Pose* pose = machine ? &machine->pose() : nullptr;
  // Pivots already count from the model's origin, so without a pose no parents need to be walked.
  if (!pose || pose->parts.empty()) {
    for (const ModelPieces::Piece& piece : parts)
      if (piece.mesh) out.push_back({piece.mesh, m, glm::translate(world, piece.pivot), color});
    return;
  }
  // A part's placement in the model: its joint's, turned by the pose, under its parent's.
  auto local = [&](size_t i) {
    const int r = rigIndex_[i];
    // A part the rig does not move still needs its shift from its parent, or the parts hanging
    // from it would be misplaced.
    if (r < 0 || size_t(r) >= pose->parts.size())
      return glm::translate(glm::mat4(1.0f), parts[i].fromParent);
    const PartPose& p = pose->parts[size_t(r)];
    return glm::translate(glm::mat4(1.0f), parts[i].fromParent + p.offset) *
           glm::mat4_cast(p.rotation);
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].mesh) continue;
    glm::mat4 placed = local(i);
    // Each ancestor multiplies from the left, so a foot under a leg under a body is placed by body
    // * leg * foot. Ancestors without a mesh draw nothing but still count here.
    for (int up = parts[i].parent; up >= 0; up = parts[size_t(up)].parent)
      placed = local(size_t(up)) * placed;
    out.push_back({parts[i].mesh, m, world * placed, color});
  }
}

}  // namespace sky
