// The scene's navigation: one NavMesh and one Crowd per scene, and the agents on it.
//
// Who calls what, and when:
//   installNavigation(engine) (nav_module.h) gives every new scene a NavSystem.
//   Stage 1 of each frame (beginFrame): on the first frame the mesh is built from the
//   scene's NavMeshSurface; then every enabled NavMeshAgent hands over what the game
//   changed, the crowd steps by the frame's game time, and each agent writes its new
//   position (and heading) to its transform. The game's per-frame steps (stage 3) set
//   destinations and speeds and read velocities and remaining distances.
//
// Geometry comes from the surface's content mesh (content/navmesh/<name>.json, see
// loadNavGeometry) and/or from the engine's NavGeometrySource service, which gives the
// triangles of the scene objects on the walkable and obstacle layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/nav/crowd.h"
#include "engine/nav/ground_heights.h"
#include "engine/nav/nav_mesh.h"

namespace sky {

class NavMeshAgent;
class NavMeshSurface;

// Provided by whoever knows the scene's shapes (the app joins physics colliders or
// models to navigation): engine.provide<NavGeometrySource>(&source).
class NavGeometrySource {
 public:
  virtual ~NavGeometrySource() = default;
  // Adds the world-space triangles of the scene's active objects: those on a layer of
  // `walkableMask` as walkable, those on a layer of `obstacleMask` as obstacles, one
  // NavGeometry::add call per object.
  virtual void collect(Scene& scene, uint32_t walkableMask, uint32_t obstacleMask,
                       NavGeometry& out) = 0;
};

// Provided by whoever knows where the player looks (the app: the main camera):
// engine.provide<NavDetailFocus>(&focus). Agents far from that point steer with less
// detail (Crowd::setDetailFocus); without one every agent steers fully.
class NavDetailFocus {
 public:
  virtual ~NavDetailFocus() = default;
  // The point this frame; false when the scene has none.
  virtual bool focus(Scene& scene, glm::vec3& point) = 0;
};

// Reads `<contentDir>/navmesh/<name>.json`:
//   {"pieces": [ {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...], "walkable": true},
//                {"box": {"min": [x, y, z], "max": [x, y, z]}, "walkable": false},
//                {"ground": {"size": 40, "height": 0, "cells": 8}} ]}
// ("walkable" defaults to true). Appends to `out`; error text, or empty on success.
std::string loadNavGeometry(const std::string& contentDir, const std::string& name,
                            NavGeometry& out);

class NavSystem : public SceneSystem {
 public:
  explicit NavSystem(Scene& scene) : scene_(scene) {}

  void beginFrame() override;

  // Builds (again) from the scene's first active NavMeshSurface; every attached agent is
  // placed anew, without a destination. False, with an error logged, when the scene
  // has no surface or its geometry gives no mesh; agents then stand still.
  //
  // A scene loaded from content/scenes/<name>.json keeps its built mesh beside it, in
  // <name>.navmesh, with a hash of what the build read: while the geometry and settings
  // stay the same the mesh is read from there (`useBaked`), otherwise built and written
  // there again. A damaged file is logged as an error and replaced.
  bool build(bool useBaked = true);
  // Uses `mesh` (tests, tools) with room for `capacity` agents; agents are placed anew
  // and stand on the mesh itself (no ground geometry is known).
  void setMesh(std::unique_ptr<NavMesh> mesh, int capacity);

  const NavMesh* mesh() const { return mesh_.get(); }
  Crowd* crowd() { return crowd_.get(); }
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // NavMeshAgent, when it becomes enabled and active, and when it stops being so.
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  // NavMeshSurface, when enabled: the mesh is to be built on the next frame.
  void surfaceAppeared() { surfaceSeen_ = true; }

 private:
  void place(NavMeshAgent& agent);
  // content/scenes/<scene>.navmesh when the scene came from a file there; empty otherwise.
  std::string bakedPath() const;
  std::unique_ptr<NavMesh> bakedOrBuilt(const NavGeometry& g, const NavBuildSettings& s,
                                        bool useBaked);
  void adopt(std::unique_ptr<NavMesh> mesh, int capacity);
  // The ground under the agents, made from groundSource_ on first use; null without one.
  const GroundHeights* ground();

  Scene& scene_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
  std::unique_ptr<GroundHeights> ground_;  // from the build's geometry; none for a given mesh
  NavGeometry groundSource_;               // the build's geometry until ground_ is made
  std::vector<NavMeshAgent*> agents_;
  bool triedBuild_ = false;
  bool surfaceSeen_ = false;
  bool warnedNoMesh_ = false;
};

}  // namespace sky
