/*
 * Turns the parts of catalog models into triangles for two consumers. The asset loader answers a
 * "model:" name with the chosen parts merged in model space and a collision tree attached. The
 * navigation source walks a scene's objects, moves their models' parts into world space and adds
 * them piece by piece. Both paths shift each part by its pivot and its indices past the vertices
 * gathered before it, so the two shapes agree.
 */
#include "engine/app/model_geometry.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/mesh_tree.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_types.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_catalog.h"

namespace sky {

namespace {

constexpr const char* kPrefix = "model:";

// "model:NAME/PART" -> the model and (maybe) one part; nullptr when it names no model.
const ModelData* lookUp(ModelCatalog& models, const std::string& asset, std::string& part,
                        std::string& error) {
  // A missing prefix returns null with error still empty, while an unknown model fills error; the
  // loader tells the two cases apart by that.
  if (asset.rfind(kPrefix, 0) != 0) return nullptr;
  std::string name = asset.substr(std::string(kPrefix).size());
  // The first slash splits, so "model:a/b/c" means model "a" and part "b/c". Without a slash part
  // stays empty, which stands for the whole model.
  if (auto slash = name.find('/'); slash != std::string::npos) {
    part = name.substr(slash + 1);
    name = name.substr(0, slash);
  }
  if (!models.valid(name)) {
    error = "no model \"" + name + "\" for collider \"" + asset + "\"";
    return nullptr;
  }
  return &models.get(name);
}

// Where the collision tree of "model:NAME/PART" is baked: NAME.PART.tree beside the
// model's recipe. Empty for a name that is not a safe asset name (it comes from scene
// data and must not make the path go elsewhere): that tree is built at each load.
std::string treePath(const ModelCatalog& models, const std::string& asset) {
  std::string name = asset.substr(std::string(kPrefix).size());
  if (!isSafeAssetName(name)) return {};
  // "model:hut/door" becomes hut.door.tree, a single file name that needs no subfolder.
  std::replace(name.begin(), name.end(), '/', '.');
  return models.directory() + "/" + name + ".tree";
}

void appendPart(const ModelPart& p, TriangleMeshData& out) {
  // Taken before the new vertices go in: with 8 vertices already present, the part's index 2
  // becomes 10.
  const auto base = static_cast<uint32_t>(out.vertices.size());
  for (auto& v : p.mesh.vertices) out.vertices.push_back(v.position + p.pivot);
  for (auto i : p.mesh.indices) out.indices.push_back(base + i);
}

class ModelNavSource final : public NavGeometrySource {
 public:
  explicit ModelNavSource(ModelCatalog& m) : models_(m) {}
  void collect(Scene& scene, uint32_t walkableMask, uint32_t obstacleMask,
               NavGeometry& out) override {
    // The objects first, to size the geometry once: it is megabytes, and growing it object
    // by object copied it over and over.
    struct Piece {
      GameObject* object;
      const MeshRenderer* renderer;
      const ModelData* model;
      bool walkable;
    };
    std::vector<Piece> pieces;
    // Counting starts from what the caller's geometry already holds, because reserve takes a total
    // and not an increase.
    size_t vertexCount = out.vertices.size(), indexCount = out.indices.size();
    // The sea is left out here even when a renderer names it as its one part; the collider loader
    // below does accept it by name.
    auto wanted = [](const MeshRenderer& mr, const ModelPart& p) {
      if (!mr.part.empty() && p.name != mr.part) return false;
      return p.name != "sea";  // nobody walks on water
    };
    for (auto& o : scene.objects()) {
      if (o->isTemplate() || o->isDestroyed() || !o->activeInHierarchy()) continue;
      const uint32_t bit = 1u << o->layer();
      // An object whose layer is in both masks goes in as walkable, since only that flag is passed
      // on.
      const bool walkable = (walkableMask & bit) != 0, obstacle = (obstacleMask & bit) != 0;
      if (!walkable && !obstacle) continue;
      auto* mr = o->getComponent<MeshRenderer>();
      if (!mr || mr->model.empty() || !models_.valid(mr->model)) continue;
      const ModelData& model = models_.get(mr->model);
      // The model pointer is kept while later objects call get, so this relies on the catalog not
      // moving models it has handed out.
      pieces.push_back({o.get(), mr, &model, walkable});
      for (auto& p : model.parts)
        if (wanted(*mr, p))
          vertexCount += p.mesh.vertices.size(), indexCount += p.mesh.indices.size();
    }
    out.vertices.reserve(vertexCount);
    out.indices.reserve(indexCount);
    // One flag per triangle, hence a third of the index count.
    out.walkable.reserve(indexCount / 3);
    std::vector<glm::vec3> verts;
    std::vector<uint32_t> tris;
    for (const Piece& piece : pieces) {
      const glm::mat4 toWorld = piece.object->transform().localToWorld();
      // Each piece starts again from empty buffers, so the indices given to add count from the
      // piece's own first vertex. Clearing keeps the memory for the next piece.
      verts.clear();
      tris.clear();
      for (auto& p : piece.model->parts) {
        if (!wanted(*piece.renderer, p)) continue;
        const auto base = static_cast<uint32_t>(verts.size());
        for (auto& v : p.mesh.vertices)
          verts.push_back(glm::vec3(toWorld * glm::vec4(v.position + p.pivot, 1)));
        for (auto i : p.mesh.indices) tris.push_back(base + i);
      }
      if (!tris.empty()) out.add(verts, tris, piece.walkable);
    }
  }

 private:
  ModelCatalog& models_;
};

}  // namespace

std::unique_ptr<NavGeometrySource> installModelGeometry(Engine& engine, ModelCatalog& models) {
  Log& log = engine.log;
  // The loader keeps references to the catalog and the log, so both must live as long as meshes
  // can be loaded.
  engine.assets.addLoader<TriangleMeshData>(
      [&models, &log](const std::string& name,
                      std::string& error) -> std::shared_ptr<TriangleMeshData> {
        std::string part;
        const ModelData* m = lookUp(models, name, part, error);
        if (!m) {
          // lookUp has already named the unknown model; the general message below is for names
          // without the prefix.
          if (!error.empty()) return nullptr;
          error = "collider meshes come from models: expected \"model:NAME\", got \"" + name + "\"";
          return nullptr;
        }
        auto out = std::make_shared<TriangleMeshData>();
        auto wanted = [&](const ModelPart& p) {
          return (part.empty() && p.name != "sea") || p.name == part;
        };
        size_t vertices = 0, indices = 0;
        for (auto& p : m->parts)
          if (wanted(p)) vertices += p.mesh.vertices.size(), indices += p.mesh.indices.size();
        out->vertices.reserve(vertices);
        out->indices.reserve(indices);
        for (auto& p : m->parts)
          if (wanted(p)) appendPart(p, *out);
        // A part name that matches nothing also ends here, as no part was appended.
        if (out->indices.empty()) {
          error = "model collider \"" + name + "\" has no triangles";
          return nullptr;
        }
        const std::string path = treePath(models, name);
        // The tree comes last because it is made from the finished vertices and indices.
        out->tree = path.empty() ? MeshTree::build(*out) : bakedMeshTree(path, *out, log);
        return out;
      });
  auto source = std::make_unique<ModelNavSource>(models);
  engine.provide<NavGeometrySource>(source.get());
  return source;
}

}  // namespace sky
