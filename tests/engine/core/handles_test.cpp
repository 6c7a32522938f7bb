/*
 * Checks when handles go empty and how parent and child transforms combine, each test in its own
 * world. Destroying is deferred: a handle stays full after destroy() and empties once frame() has
 * run, while a scene switch empties it at once. The transform tests compare a child's world
 * placement with values worked out by hand or by matrix product.
 */
#include <gtest/gtest.h>

#include "tests/support/recorder.h"

namespace sky::test {

TEST(Handles, ReadEmptyOnceTheTargetIsRemoved) {
  TestWorld w;
  auto* r = w.spawn("a");
  Ref<GameObject> obj = r->gameObject().selfRef();
  Ref<Recorder> comp = r->selfRef<Recorder>();
  // Converted from another handle, yet it must empty along with it.
  Ref<Component> base = comp;
  w.scene().destroy(&r->gameObject());
  EXPECT_TRUE(obj);  // still there until the end of the frame
  w.frame(0);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(base);
  EXPECT_EQ(obj.get(), nullptr);
}

TEST(Handles, DestroyingOneComponentKeepsTheObject) {
  TestWorld w;
  auto* r = w.spawn("a");
  Ref<Recorder> comp = r->selfRef<Recorder>();
  GameObject& g = r->gameObject();
  w.scene().destroy(r);
  // Lookup stops finding the component as soon as it is destroyed, before the frame ends.
  EXPECT_EQ(g.getComponent<Recorder>(), nullptr);
  w.frame(0);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(g.selfRef());
  EXPECT_TRUE(g.components().empty());
}

TEST(Handles, SceneSwitchEmptiesEveryHandleOfTheOldScene) {
  TestWorld w;
  Ref<Recorder> comp = w.spawn("a")->selfRef<Recorder>();
  w.engine.switchScene(w.engine.createScene("next"));
  EXPECT_FALSE(comp);
  EXPECT_EQ(w.engine.scene().name(), "next");
}

TEST(Transforms, HierarchyComposesPositionRotationAndScale) {
  TestWorld w;
  auto* p = w.scene().createObject("p");
  p->transform().setPosition({1, 0, 0});
  p->transform().setRotation(fromEuler({0, 90, 0}));
  p->transform().setLocalScale({2, 2, 2});
  auto* c = w.scene().createObject("c", &p->transform());
  // The offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent to
  // (3, 0, 0).
  c->transform().setLocalPosition({0, 0, 1});
  // yaw 90 turns forward (+z) to right (+x); scale 2 doubles the offset
  EXPECT_NEAR(c->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(c->transform().position().z, 0, 1e-5);
  c->transform().setParent(nullptr);  // keeps the world placement
  EXPECT_NEAR(c->transform().position().x, 3, 1e-5);
  // The child had no rotation of its own, so the 90 degrees are the parent's, taken over on
  // leaving it.
  EXPECT_NEAR(c->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(p->transform().find("c"), nullptr);
}

// Non-uniform scale under a tilted parent: the same numbers as translate * rotate * scale.
TEST(Transforms, LocalToWorldIsTranslateRotateScale) {
  TestWorld w;
  auto* p = w.scene().createObject("p");
  p->transform().setLocalPosition({1.5f, -2, 7});
  p->transform().setLocalRotation(fromEuler({20, 130, -35}));
  p->transform().setLocalScale({0.7f, 1.3f, 2.1f});
  auto* c = w.scene().createObject("c", &p->transform());
  c->transform().setLocalPosition({0.3f, 4, -1});
  c->transform().setLocalRotation(fromEuler({-60, 10, 5}));
  c->transform().setLocalScale({3, 0.5f, 1});
  // Matrices apply from right to left: scale first, then rotation, then translation.
  auto trs = [](const Transform& t) {
    return glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1), t.localScale());
  };
  const glm::mat4 expected = trs(p->transform()) * trs(c->transform());
  const glm::mat4 actual = c->transform().localToWorld();
  // Compared without tolerance, so even a change in the rounding of localToWorld() fails here.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(actual[i][j], expected[i][j]) << i << "," << j;
}

}  // namespace sky::test
