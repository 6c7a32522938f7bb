/*
 * Pins down when components get their callbacks by comparing a journal of text lines with the
 * expected list. Recorders made by w.spawn add lines such as "a:create" to the shared journal, and
 * w.frame(dt) drives the physics, first-run, frame and after steps. Tests clear the journal
 * between phases, so that a comparison covers one phase. Several compare it without clearing
 * first, so they rely on it being empty at the start. Spawner and Killer change the scene from
 * inside a running frame, where creation takes effect at once but destruction waits.
 */
#include <gtest/gtest.h>

#include "tests/support/recorder.h"

namespace sky::test {

using Lines = std::vector<std::string>;

// Adds one Recorder from inside its own frame step. w is used without a check, so it must be set
// before the first frame, and done keeps later frames from spawning again.
struct Spawner : Component {
  SKY_COMPONENT(Spawner)
 public:
  TestWorld* w = nullptr;
  bool done = false;
  void onFrame() override {
    if (done) return;
    done = true;
    w->spawn("child");
  }
};

// Asks for a destruction from inside the frame step. The pointer is dropped right after the
// request, so a later frame cannot use it once the object is gone.
struct Killer : Component {
  SKY_COMPONENT(Killer)
 public:
  GameObject* victim = nullptr;
  void onFrame() override {
    if (victim) scene().destroy(victim);
    victim = nullptr;
  }
};

TEST(Lifecycle, CreationRunsAtOnceFirstRunWaitsForTheFrame) {
  TestWorld w;
  w.spawn("a");
  // addComponent ran creation inside the call; no first run yet.
  EXPECT_EQ(journal(), (Lines{"a:create", "a:enable"}));
  journal().clear();
  w.frame(0.02);  // exactly one fixed step is due; first run comes after the physics stage
  EXPECT_EQ(journal(), (Lines{"a:firstRun", "a:frame", "a:after"}));
  journal().clear();
  w.frame(0.02);
  // The first run is behind it now, so the same 0.02 s gives a physics line ahead of the frame
  // line.
  EXPECT_EQ(journal(), (Lines{"a:physics", "a:frame", "a:after"}));
}

TEST(Lifecycle, FrameOrderAcrossComponents) {
  TestWorld w;
  w.spawn("a");
  w.spawn("b");
  // A zero-length frame gets the first runs over without a fixed step, leaving only the steady
  // order to look at.
  w.frame(0.0);
  journal().clear();
  w.frame(0.04);  // two fixed steps
  // One fixed step goes through both components before the next begins, hence a, b, a, b and not
  // a, a, b, b.
  EXPECT_EQ(journal(), (Lines{"a:physics", "b:physics", "a:physics", "b:physics", "a:frame",
                              "b:frame", "a:after", "b:after"}));
}

TEST(Lifecycle, ObjectCreatedDuringFrameFirstRunsNextFrame) {
  TestWorld w;
  auto* s = w.scene().createObject("s")->addComponent<Spawner>();
  s->w = &w;
  w.frame(0);
  // The child is created and enabled in the middle of the frame, yet takes no part in what is left
  // of it: there is no "child:after".
  EXPECT_EQ(journal(), (Lines{"child:create", "child:enable"}));
  journal().clear();
  w.frame(0);
  EXPECT_EQ(journal(), (Lines{"child:firstRun", "child:frame", "child:after"}));
}

TEST(Lifecycle, DisableAndEnableDeliverCallbacksAndPauseSteps) {
  TestWorld w;
  auto* a = w.spawn("a");
  w.frame(0);
  journal().clear();
  a->setEnabled(false);
  a->setEnabled(false);  // no second callback
  // 0.02 s is enough for one fixed step, so the missing physics line comes from the component
  // being disabled.
  w.frame(0.02);
  EXPECT_EQ(journal(), (Lines{"a:disable"}));
  journal().clear();
  a->gameObject().setActive(false);
  a->setEnabled(true);  // object inactive: still no enable
  EXPECT_TRUE(journal().empty());
  // Both switches are on only now, the component's and the object's, so a single enable line
  // appears, with no second create.
  a->gameObject().setActive(true);
  EXPECT_EQ(journal(), (Lines{"a:enable"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedOnFirstActivation) {
  TestWorld w;
  auto* g = w.scene().createObject("g");
  g->setActive(false);
  auto* r = g->addComponent<Recorder>();
  // Creation is held back while the object is inactive, so the id set here is already in the
  // create line.
  r->id = "g";
  EXPECT_TRUE(journal().empty());
  g->setActive(true);
  EXPECT_EQ(journal(), (Lines{"g:create", "g:enable"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtree) {
  TestWorld w;
  auto* p = w.spawn("p");
  w.spawn("c", &p->transform());
  journal().clear();
  p->gameObject().setActive(false);
  // The child was never switched off itself. It follows its parent, and the parent's line comes
  // first.
  EXPECT_EQ(journal(), (Lines{"p:disable", "c:disable"}));
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrame) {
  TestWorld w;
  // The killer is made before its victim and so runs first in the frame. The victim's own frame
  // line after that shows that the request was deferred.
  auto* k = w.scene().createObject("k")->addComponent<Killer>();
  auto* v = w.spawn("v");
  auto* child = w.spawn("vc", &v->transform());
  v->gameObject().setTag("Player");
  w.frame(0);
  journal().clear();
  k->victim = &v->gameObject();
  Ref<GameObject> ref = v->gameObject().selfRef();
  Ref<Recorder> childRef = child->selfRef<Recorder>();
  w.frame(0);
  // v still ran its frame and after-update steps, then was removed with its child.
  EXPECT_EQ(journal(), (Lines{"v:frame", "vc:frame", "v:after", "vc:after", "v:disable",
                              "v:destroy", "vc:disable", "vc:destroy"}));
  // Both references read false once the objects are gone, the child's too, although only its
  // parent was passed to destroy.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(w.scene().findWithTag("Player"), nullptr);
}

TEST(Lifecycle, DestroyedObjectStaysFindableUntilTheFrameEnds) {
  TestWorld w;
  auto* v = w.spawn("v");
  v->gameObject().setTag("Player");
  // A request made between frames waits as well, until the next frame ends.
  w.scene().destroy(&v->gameObject());
  EXPECT_EQ(w.scene().findWithTag("Player"), &v->gameObject());
  w.frame(0);
  EXPECT_EQ(w.scene().findWithTag("Player"), nullptr);
}

TEST(Lifecycle, UndefinedTagIsAnErrorNotACrash) {
  TestWorld w;
  EXPECT_EQ(w.scene().findWithTag("NoSuchTag"), nullptr);
  EXPECT_TRUE(w.log.contains("tag \"NoSuchTag\" is not defined"));
  auto* g = w.scene().createObject("g");
  EXPECT_FALSE(g->setTag("NoSuchTag"));
  EXPECT_EQ(g->tag(), "Untagged");
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsSteps) {
  TestWorld w;
  w.spawn("a");
  w.frame(0);
  journal().clear();
  w.engine.time.timeScale = 0;
  // At scale 1 this would be five fixed steps of 0.02 s. Scaled to 0 none is due, while the frame
  // and after steps still run.
  w.frame(0.1);
  EXPECT_EQ(journal(), (Lines{"a:frame", "a:after"}));
  EXPECT_EQ(w.engine.time.deltaTime, 0.0f);
  EXPECT_FLOAT_EQ(w.engine.time.unscaledDeltaTime, 0.1f);
}

TEST(Lifecycle, TemplateCopyKeepsSubtreeFieldsAndInnerReferences) {
  TestWorld w;
  GameObject* t = w.scene().createTemplateRoot("T");
  auto* root = t->addComponent<Recorder>();
  root->id = "root";
  root->value = 7;
  GameObject* inner = w.scene().createObject("Inner", &t->transform());
  inner->transform().setLocalPosition({0, 1, 0});
  auto* innerRec = inner->addComponent<Recorder>();
  innerRec->id = "inner";
  // One reference points inside the template and the other outside it, because copying treats the
  // two differently.
  root->target = inner->selfRef();
  GameObject* outside = w.scene().createObject("Outside");
  innerRec->target = outside->selfRef();
  EXPECT_TRUE(journal().empty());  // templates never run

  GameObject* copy = w.scene().instantiate(*t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  EXPECT_EQ(journal(), (Lines{"root:create", "root:enable", "inner:create", "inner:enable"}));
  auto* cr = copy->getComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->value, 7);
  ASSERT_TRUE(cr->target);
  EXPECT_EQ(cr->target.get(), &copy->transform().child(0)->gameObject());  // mapped into the copy
  EXPECT_EQ(cr->target->getComponent<Recorder>()->target.get(), outside);  // outside stays
  // Inner sits at local (0, 1, 0) under an unturned root at (5, 0, 0), which gives (5, 1, 0) in
  // the world.
  EXPECT_FLOAT_EQ(copy->transform().child(0)->position().x, 5);
  EXPECT_FLOAT_EQ(copy->transform().child(0)->position().y, 1);

  GameObject* parent = w.scene().createObject("P");
  parent->transform().setPosition({0, 10, 0});
  GameObject* c2 = w.scene().instantiate(*t, &parent->transform());
  EXPECT_EQ(c2->transform().parent(), &parent->transform());
}

}  // namespace sky::test
