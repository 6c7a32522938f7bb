// Hooking physics into an Engine: the app calls installPhysics(engine) once, after making
// the engine and before loading scenes. It registers the Rigidbody and collider
// components and the collider content loaders, and gives every scene created from then on
// a PhysicsSystem with the layer collision table of content/project.json.
//
// content/project.json may hold, next to "layers":
//   "ignoreLayerCollisions": [["Ghosts", "Walls"], ...]
// pairs of layer names whose objects pass through each other (every other pair collides).
//
// Collider content (MeshCollider "mesh", TerrainCollider "terrain") is read by name from
// <contentDir>/colliders/<name>.json:
//   {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}                 (a mesh)
//   {"columns": C, "rows": R, "cellSize": s, "heights": [C * R numbers]}     (a terrain)
// An app that builds these from its models instead registers its own loaders for
// TriangleMeshData and HeightFieldData after installPhysics.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"

namespace sky {

void registerPhysicsComponents(ComponentRegistry& registry);
void registerPhysicsAssets(Assets& assets);
void installPhysics(Engine& engine);

// The collider content formats above; error text, or empty on success.
std::string parseTriangleMesh(const std::string& text, TriangleMeshData& out);
std::string parseHeightField(const std::string& text, HeightFieldData& out);
// The "ignoreLayerCollisions" pairs of project.json text; error text, or empty.
std::string parseIgnoredLayerPairs(const std::string& text,
                                   std::vector<std::pair<std::string, std::string>>& out);

}  // namespace sky
