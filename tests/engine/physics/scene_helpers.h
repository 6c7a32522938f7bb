// A scene with physics installed, and a component that records its contact callbacks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/recorder.h"

namespace sky::test {

// Writes "triggerEnter:<other object>", "triggerExit:...", "collision:..." to `journal`,
// and "<own object>:<same>" to the core tests' shared journal().
class ContactLog : public Component {
  SKY_COMPONENT(ContactLog)
 public:
  std::vector<std::string> journal;
  Collision lastCollision;
  void onTriggerEnter(Collider& other) override { note("triggerEnter", other); }
  void onTriggerExit(Collider& other) override { note("triggerExit", other); }
  void onCollisionEnter(const Collision& c) override {
    lastCollision = c;
    note("collision", *c.collider);
  }
  void note(const char* what, Collider& other) {
    journal.push_back(std::string(what) + ":" + other.gameObject().name());
    test::journal().push_back(gameObject().name() + ":" + journal.back());
  }
};

// The core tests' world, with a fresh scene that has physics.
struct PhysicsScene : public TestWorld {
  PhysicsScene() {
    engine.layers.set(8, "Walkable Surface");
    engine.layers.set(9, "Enemies");
    installPhysics(engine);
    engine.registry.add<ContactLog>();
    engine.switchScene(engine.createScene("physics"));
    journal().clear();
  }
  PhysicsSystem& physics() { return *PhysicsSystem::of(scene()); }
  GameObject* object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* g = scene().createObject(name, parent);
    g->transform().setPosition(position);
    return g;
  }
  // A static box of size 40 x 1 x 40, its top at y = 0.
  GameObject* ground(const std::string& name = "ground") {
    GameObject* g = object(name, Vec3(0, -0.5f, 0));
    g->addComponent<BoxCollider>()->setSize(Vec3(40, 1, 40));
    return g;
  }
  GameObject* ball(const std::string& name, Vec3 at, bool gravity = true) {
    GameObject* g = object(name, at);
    g->addComponent<SphereCollider>();
    g->addComponent<Rigidbody>()->setUseGravity(gravity);
    return g;
  }
  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.stepFrame(dt);
  }
};

}  // namespace sky::test
