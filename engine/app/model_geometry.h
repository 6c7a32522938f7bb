// The procedural models as collision and navigation geometry, so what is drawn is what
// is hit and walked on.
//
//  - MeshCollider "mesh" names "model:NAME" or "model:NAME/PART": the triangles of that
//    model's recipe (every part but the sea, or the one part), in model space, as the
//    MeshRenderer draws them. TerrainCollider content still loads from content/colliders.
//  - Navigation meshes built from scene objects take every active MeshRenderer on a
//    walkable layer as ground and on an obstacle layer as an obstacle.
#pragma once

#include <memory>

namespace sky {
class Engine;
class ModelCatalog;
class NavGeometrySource;
// Installs both after installPhysics and installNavigation. The caller keeps the returned
// source (provided as the engine's NavGeometrySource) and the catalog for the engine's life.
std::unique_ptr<NavGeometrySource> installModelGeometry(Engine& engine, ModelCatalog& models);
}  // namespace sky
