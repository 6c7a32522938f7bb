/*
 * Checks routines and named delayed calls, both of which a component starts and which wait on game
 * time or frames. Waiter writes to its seen list whenever one of its bodies runs, mostly with the
 * frame number, and the tests compare that list after stepping RoutineWorld by hand. A routine
 * runs up to its first wait inside startRoutine, so its first line is there before any frame.
 */
#include <gtest/gtest.h>

#include "tests/support/recorder.h"

namespace sky::test {

using Lines = std::vector<std::string>;

struct Waiter : Component {
  SKY_COMPONENT(Waiter)
 public:
  std::vector<std::string> seen;
  // The tag is taken by value so that the coroutine keeps its own copy. A reference to the
  // caller's temporary would dangle after the first wait.
  Routine waitThen(float s, std::string tag) {
    seen.push_back(tag + ":start");
    co_await waitSeconds(s);
    seen.push_back(tag + ":done@" + std::to_string(engine().time.frameCount));
  }
  Routine everyFrame(int n) {
    for (int i = 0; i < n; ++i) {
      seen.push_back("tick dt=" + std::to_string(engine().time.deltaTime));
      co_await nextFrame();
    }
  }
  void Later() { seen.push_back("Later@" + std::to_string(engine().time.frameCount)); }
  void describe(Fields& f) override {
    Component::describe(f);
    // Ties the text "Later" to the method, the same name the tests pass to invokeLater.
    f.op("Later", this, &Waiter::Later);
  }
};

struct RoutineWorld : TestWorld {
  Waiter* w;
  RoutineWorld() {
    engine.registry.add<Waiter>();
    w = scene().createObject("w")->addComponent<Waiter>();
  }
};

TEST(Routines, RunAtOnceUntilTheFirstWaitThenResumeAfterGameTime) {
  RoutineWorld rw;
  rw.w->startRoutine(rw.w->waitThen(0.05f, "a"));
  rw.w->startRoutine(rw.w->waitThen(0.01f, "b"));  // several at once
  EXPECT_EQ(rw.w->seen, (Lines{"a:start", "b:start"}));
  for (int i = 0; i < 3; ++i) rw.frame(0.02);
  // b is due in frame 1 (time 0.02 >= 0.01); a needs time >= 0.05: frame 3 (0.06)
  EXPECT_EQ(rw.w->seen, (Lines{"a:start", "b:start", "b:done@1", "a:done@3"}));
}

TEST(Routines, TimeScaleZeroFreezesGameTimeWaitsButNotFrameWaits) {
  RoutineWorld rw;
  rw.engine.time.timeScale = 0;
  rw.w->startRoutine(rw.w->waitThen(0.01f, "a"));
  rw.w->startRoutine(rw.w->everyFrame(3));
  rw.w->invokeLater("Later", 0.01f);
  // The first tick comes from startRoutine itself, and frames 1 and 2 add the other two. Game time
  // stays at 0, so neither 0.01 s wait falls due.
  for (int i = 0; i < 5; ++i) rw.frame(0.02);
  EXPECT_EQ(rw.w->seen,
            (Lines{"a:start", "tick dt=0.000000", "tick dt=0.000000", "tick dt=0.000000"}));
  rw.engine.time.timeScale = 1;
  rw.frame(0.02);
  EXPECT_EQ(rw.w->seen.back(), "Later@6");
  // Frame 6 takes game time to 0.02, past both deadlines. The routine resumes before the delayed
  // call is made.
  EXPECT_EQ(rw.w->seen[rw.w->seen.size() - 2], "a:done@6");
}

TEST(Routines, EndWithTheirObjectAndDelayedCallsDieWithTheOwner) {
  RoutineWorld rw;
  rw.w->startRoutine(rw.w->waitThen(0.01f, "a"));
  rw.w->invokeLater("Later", 0.01f);
  EXPECT_TRUE(rw.w->isInvoking("Later"));
  EXPECT_EQ(rw.scene().runningRoutineCount(), 1u);
  rw.scene().destroy(&rw.w->gameObject());
  // No game time passes here, so the 0.01 s wait is not due and the count can only drop because
  // the object went.
  rw.frame(0.0);
  EXPECT_EQ(rw.scene().runningRoutineCount(), 0u);
  rw.frame(0.02);  // nothing resumes on a freed component (ASan would tell)
}

TEST(Routines, DeactivatingTheObjectStopsItsRoutines) {
  RoutineWorld rw;
  rw.w->startRoutine(rw.w->everyFrame(10));
  rw.frame(0.02);
  // Ten ticks would outlast the next frame, so the routine cannot have ended by itself.
  rw.w->gameObject().setActive(false);
  rw.frame(0.02);
  EXPECT_EQ(rw.scene().runningRoutineCount(), 0u);
}

TEST(Routines, NamedDelayedCallsRunOnceWhenDueAndCanBeCancelled) {
  RoutineWorld rw;
  rw.w->invokeLater("Later", 0.03f);
  // The same name may be queued twice. The first call is due in frame 2 (0.04 >= 0.03), and
  // cancelInvoke then drops this one before its time.
  rw.w->invokeLater("Later", 0.5f);
  rw.frame(0.02);
  EXPECT_TRUE(rw.w->seen.empty());
  rw.frame(0.02);
  EXPECT_EQ(rw.w->seen, (Lines{"Later@2"}));
  rw.w->cancelInvoke("Later");
  // Thirty more frames reach 0.64 s, well past the 0.5 s of the cancelled call.
  for (int i = 0; i < 30; ++i) rw.frame(0.02);
  EXPECT_EQ(rw.w->seen.size(), 1u);
}

TEST(Routines, StopRoutineStopsOnlyThatOne) {
  RoutineWorld rw;
  auto h = rw.w->startRoutine(rw.w->waitThen(0.01f, "a"));
  rw.w->startRoutine(rw.w->waitThen(0.01f, "b"));
  // Both routines wait equally long, so only the handle tells them apart.
  rw.w->stopRoutine(h);
  rw.frame(0.02);
  EXPECT_EQ(rw.w->seen, (Lines{"a:start", "b:start", "b:done@1"}));
}

}  // namespace sky::test
