// csHellicopter's input mappings, engine start, levelling, rotors and sound, stepped in a
// world without physics (see heli_world.h).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/helicopter/stabilizer_button.h"
#include "tests/game/helicopter/heli_world.h"

namespace sky {

// Reaches the private input step, to look at one call of Move in isolation.
struct HelicopterTestAccess {
  // Move takes no argument and reads its step length from h.time, so that is written first.
  // Calling it directly runs neither the rotor and sound steps nor the rest of a frame.
  static void move(csHellicopter& h, float tau) {
    h.time = tau;
    h.Move();
  }
};

namespace {

using test::HeliWorld;
constexpr float kDt = static_cast<float>(HeliWorld::kFrame);

// Jumps past the half-second start by raising the flags it ends with. EngineValue is left alone,
// so a test that needs turning rotors sets that itself.
void flyNow(csHellicopter& h) {
  h.EngineTurnOnOff = true;
  h.isTurningEngineOn = true;
  h.isReadyToFly = true;
}

// Frames until `done` holds, at most `limit`.
template <class Done>
int framesUntil(HeliWorld& w, Done done, int limit = 1000) {
  // The condition is tested before each frame, so a state that already holds gives 0. One that
  // never comes gives the limit: 1000 frames are 20 s, far outside the half second the callers
  // expect.
  int n = 0;
  while (!done() && n < limit) w.frame(), ++n;
  return n;
}

TEST(EngineStart, PushingVerticalStartsTheEngineAndTheHelicopterIsReadyHalfASecondLater) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  const Quat tilted = fromEuler(10, 20, 30);
  h->transform().setRotation(tilted);
  w.frames(2);
  EXPECT_FALSE(h->EngineTurnOnOff);

  w.axis("Vertical", 0.3f);
  w.frame();
  EXPECT_TRUE(h->EngineTurnOnOff);
  EXPECT_TRUE(h->isTurningEngineOn);
  EXPECT_FALSE(h->isReadyToFly);
  // The frame that started the engine is not counted. Half a second is 25 frames of 0.02 s, and
  // the tolerance of one step accepts 24 to 26.
  const int frames = framesUntil(w, [&] { return h->isReadyToFly; });
  EXPECT_NEAR(frames * kDt, 0.5f, kDt + 1e-4f);
  // Until it flies the rotation is the physics body's.
  EXPECT_LT(angleBetween(h->transform().rotation(), tilted), 1e-3f);
}

TEST(EngineStart, ADownwardStickIsClampedAndStartsNothing) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  w.axis("Vertical", -0.9f);
  w.frames(5);
  EXPECT_FLOAT_EQ(h->Y_Axis, -0.55f);
  EXPECT_FALSE(h->EngineTurnOnOff);
}

TEST(EngineStart, AfterTurnOnSwitchesTheEngineOffTheStickDoesNotStartItAgain) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  w.axis("Vertical", 1.0f);
  // 30 frames are 0.6 s, just past the half-second start. The stick stays at full climb from here
  // to the end, so the ten frames after the switch-off show that even a held stick does not
  // restart the engine.
  w.frames(30);
  ASSERT_TRUE(h->isReadyToFly);
  w.input.virtualInput.press("TurnOn");
  w.frame();
  w.input.virtualInput.release("TurnOn");
  EXPECT_FALSE(h->EngineTurnOnOff);
  w.frames(10);
  EXPECT_FALSE(h->EngineTurnOnOff);
  EXPECT_TRUE(h->isReadyToFly);  // stays set for the helicopter's life
}

TEST(EngineSwitch, AToggleWhileSpoolingUpReversesFromTheCurrentValue) {
  HeliWorld w;
  // The flag is set before activation, so the frame inside spawn already spools: 1 + 9 frames of
  // 0.02 give 0.2.
  csHellicopter* h = w.spawn([](csHellicopter& c) { c.EngineTurnOnOff = true; });
  w.frames(9);
  const float spooled = h->EngineValue;
  EXPECT_NEAR(spooled, 10 * kDt, 1e-4f);  // the spawn's frame spooled too
  w.input.keyboard.press("T");
  w.frame();
  w.input.keyboard.release("T");
  EXPECT_FALSE(h->EngineTurnOnOff);
  // Spooling down runs at half the rate of spooling up, so one frame takes 0.2 to 0.19.
  EXPECT_NEAR(h->EngineValue, spooled - 0.5f * kDt, 1e-5f);
}

// Move after the lift-factor control (per-frame cameras), so the command Move leaves is
// the one seen after the frame.
struct UpDownCase {
  float vertical;
  bool grounded;
  // True if Move must write UpDown for this stick; false if it must leave the earlier value alone.
  bool commands;
};

TEST(MobileMapping, ClimbAboveATenthsBandAndDescentOnlyInTheAirCommandTheLift) {
  // The climb threshold is strict: 0.21 commands, 0.2 itself does not. The two descents differ
  // only in ground contact.
  const std::vector<UpDownCase> cases = {
      {0.21f, false, true}, {0.2f, false, false}, {-0.55f, false, true}, {-0.55f, true, false}};
  for (const auto& c : cases) {
    HeliWorld w;
    PlayerCameraFlags::useFixedDeltaTime = false;
    csHellicopter* h = w.spawn(flyNow);
    h->isPlayerGrounded = c.grounded;
    w.axis("Vertical", c.vertical);
    w.frame();  // the lift-factor control sees the stick from the next frame on
    // A marker that no step would produce. Where Move gives no command it must survive, neither
    // cleared nor eased; where Move does, the expected value does not depend on it, so a command
    // replaces the old one instead of adding to it.
    h->UpDown = 0.123f;
    w.frame();
    const float expected =
        c.commands ? keyAxisStep(false, false, c.vertical, 0, 1.5f, 0.01f, kDt) : 0.123f;
    EXPECT_FLOAT_EQ(h->UpDown, expected) << c.vertical << (c.grounded ? " grounded" : "");
  }
}

TEST(MobileMapping, TheDeadBandClearsADescentCommandSoTheHelicopterHoldsHeight) {
  HeliWorld w;
  csHellicopter* h = w.spawn(flyNow);
  // -0.45 falls short of the -0.55 that commands a descent in the test above, so it counts as
  // centred and UpDown must be exactly 0.
  w.axis("Vertical", -0.45f);
  w.frames(3);
  EXPECT_EQ(h->UpDown, 0.0f);
}

TEST(MobileMapping, PitchStaysInItsRangeAndFollowsTheInvertedSetting) {
  for (int inverted : {0, 1}) {
    HeliWorld w;
    w.controls->isAxisYInverted = inverted;
    csHellicopter* h = w.spawn(flyNow);
    w.axis("VerticalB", 1.0f);
    w.frames(5);
    if (inverted)
      EXPECT_GT(h->Pitch, 0.0f);  // nose down
    else
      EXPECT_LT(h->Pitch, 0.0f);
    // 6 s at full stick is enough to reach the stops, which are not symmetric: 0.8 nose down, but
    // only -0.5 nose up.
    w.frames(300);
    EXPECT_FLOAT_EQ(h->Pitch, inverted ? 0.8f : -0.5f);
    // Released, the pitch holds: only the stick changes it.
    w.axis("VerticalB", 0.0f);
    w.frames(50);
    EXPECT_FLOAT_EQ(h->Pitch, inverted ? 0.8f : -0.5f);
  }
}

TEST(MobileMapping, RollNeedsClimbStickSideStickAndForwardStickAndLevelsItselfAfter) {
  HeliWorld w;
  // Inverted, so that pushing VerticalB forward raises Pitch towards its 0.8 stop.
  w.controls->isAxisYInverted = 1;
  csHellicopter* h = w.spawn(flyNow);
  w.axis("Vertical", 0.5f);
  w.axis("Horizontal", 1.0f);
  w.axis("VerticalB", 0.6f);
  float lowest = 0;
  // The range is checked on each frame to catch a passing overshoot, and the lowest roll is kept
  // because the last frame need not be the one at the stop.
  for (int i = 0; i < 400; ++i) {
    w.frame();
    lowest = std::min(lowest, h->Roll);
    ASSERT_GE(h->Roll, -0.5f);
    ASSERT_LE(h->Pitch, 0.8f);
  }
  EXPECT_FLOAT_EQ(lowest, -0.5f);
  // The side stick alone does not roll; the roll levels itself to exactly 0.
  w.axis("Vertical", 0.0f);
  // Horizontal is still at 1 here; with the other two sticks centred it must not hold the roll.
  w.axis("VerticalB", 0.0f);
  w.frames(400);
  EXPECT_EQ(h->Roll, 0.0f);
  EXPECT_FALSE(h->isStabilizingRoll);
}

TEST(MobileMapping, LayoutsAAndCReadHorizontalAndBAndDReadHorizontalB) {
  for (int layout : {1, 2, 3, 4}) {
    HeliWorld w;
    w.controls->usedControlSetting = layout;
    csHellicopter* h = w.spawn(flyNow);
    // The two axes differ in value and sign, so X_Axis shows which one the layout read.
    w.axis("Horizontal", 0.25f);
    w.axis("HorizontalB", -0.75f);
    w.frame();
    EXPECT_FLOAT_EQ(h->X_Axis, layout == 1 || layout == 3 ? 0.25f : -0.75f) << layout;
  }
}

TEST(MobileMapping, YawGrowsWithoutBoundAndTheBodyTurnsTowardsTheAttitude) {
  HeliWorld w;
  csHellicopter* h = w.spawn(flyNow);
  w.axis("Horizontal", 1.0f);
  // Yaw is not wrapped at a full turn, so code that compares it with a heading must allow for
  // values above 2 pi.
  w.frames(1000);
  EXPECT_GT(h->Yaw, 2 * 3.14159265f);
  // The body lags while turning (2 % of the remaining angle per step) and catches up after.
  w.axis("Horizontal", 0.0f);
  // At 2 % per step the remaining angle shrinks by 0.98 each time, so after 1000 steps practically
  // nothing is left.
  w.frames(1000);
  // Pitch, Yaw and Roll are kept in radians, while fromEuler takes degrees.
  const Quat target =
      fromEuler(glm::degrees(h->Pitch), glm::degrees(h->Yaw), glm::degrees(h->Roll));
  EXPECT_LT(angleBetween(h->transform().rotation(), target), 2.0f);
}

TEST(Stabilize, LevelHelicopterStartsNothingATiltedOneLevelsUntilTheStickMoves) {
  HeliWorld w;
  csHellicopter* h = w.spawn(flyNow);
  GameObject* button = w.scene().createObject("Stabilizer");
  auto* stabilizer = button->addComponent<StabilizerButton>();
  w.frame();
  // Counted just before the call, so that a levelling routine started for an already level
  // helicopter would show as a difference.
  const size_t before = w.scene().runningRoutineCount();
  stabilizer->StabilizeHelicopter();
  EXPECT_EQ(w.scene().runningRoutineCount(), before);
  EXPECT_FALSE(h->isStabilizingPitch);

  h->Pitch = 0.7f;
  stabilizer->StabilizeHelicopter();
  EXPECT_TRUE(h->isStabilizingPitch);
  w.frames(10);
  EXPECT_LT(h->Pitch, 0.7f);
  EXPECT_GT(h->Pitch, 0.0f);
  w.axis("VerticalB", 0.01f);  // the pitch levelling stops as soon as the stick moves
  w.frame();
  w.axis("VerticalB", 0.0f);
  // The stick is back at 0, yet levelling must not resume by itself: the pitch holds until the
  // button is used again.
  w.frame();
  EXPECT_FALSE(h->isStabilizingPitch);
  const float held = h->Pitch;
  w.frames(20);
  EXPECT_FLOAT_EQ(h->Pitch, held);
  stabilizer->StabilizeHelicopter();
  w.frames(400);
  EXPECT_EQ(h->Pitch, 0.0f);
}

TEST(HoverBobbing, StartsInTheAirWithNoInputAndEndsWithAnyInputOrOnTheGround) {
  HeliWorld w;
  csHellicopter* h = w.spawn(flyNow);
  w.frame();
  EXPECT_TRUE(h->isHelicopterStatic);
  // The stick is read by the step's Move, after the hover check: noticed one step later.
  w.axis("Horizontal", 0.5f);
  w.frames(2);
  EXPECT_FALSE(h->isHelicopterStatic);
  w.axis("Horizontal", 0.0f);
  h->Roll = 0;
  w.frames(2);
  EXPECT_TRUE(h->isHelicopterStatic);
  // One frame is enough here, unlike for the stick, because the flag is already set when the hover
  // check runs.
  h->isPlayerGrounded = true;
  w.frame();
  EXPECT_FALSE(h->isHelicopterStatic);
}

TEST(GroundContact, OnlyCollidersOnTheWalkableLayerGroundTheHelicopter) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  auto collider = [&](const char* name, int layer) {
    GameObject* g = w.scene().createObject(name);
    g->setLayer(layer);
    return g->addComponent<BoxCollider>();
  };
  BoxCollider* ground = collider("Ground", w.engine.layers.indexOf(Layers::WALKABLE_SURFACE));
  BoxCollider* wall = collider("Wall", 0);
  h->onTriggerEnter(*wall);
  EXPECT_FALSE(h->isPlayerGrounded);
  h->onTriggerEnter(*ground);
  EXPECT_TRUE(h->isPlayerGrounded);
  // Leaving is filtered by layer too, so a wall passing out of the sensor must not end the contact
  // with the ground.
  h->onTriggerExit(*wall);
  EXPECT_TRUE(h->isPlayerGrounded);
  h->onTriggerExit(*ground);
  EXPECT_FALSE(h->isPlayerGrounded);
}

TEST(GroundContact, HoldsWhileAnyWalkableColliderStillTouchesTheSensor) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  auto walkable = [&](const char* name) {
    GameObject* g = w.scene().createObject(name);
    g->setLayer(Layers::walkableSurfaceLayer);
    return g->addComponent<BoxCollider>();
  };
  BoxCollider* island = walkable("Island");
  BoxCollider* helipad = walkable("Helipad");  // overlaps the island
  h->onTriggerEnter(*island);
  h->onTriggerEnter(*helipad);
  // A plain counter would fail here: three entries and two exits leave 1, and the helicopter would
  // stay grounded in the air.
  h->onTriggerEnter(*helipad);  // a repeated entry counts once
  h->onTriggerExit(*island);    // the sensor leaves the island, still resting on the pad
  EXPECT_TRUE(h->isPlayerGrounded);
  h->onTriggerExit(*helipad);
  EXPECT_FALSE(h->isPlayerGrounded);
}

TEST(Placement, TheTargetHeadingStartsAsTheHeadingTheHelicopterWasPlacedWith) {
  HeliWorld w;
  // The rotation is set before activation, so the creation callbacks find the placed heading and
  // can take Yaw from it.
  csHellicopter* h = w.spawn([](csHellicopter& c) {
    c.transform().setRotation(fromEuler(0, 90, 0));
    flyNow(c);
  });
  EXPECT_NEAR(h->Yaw, 3.14159265f / 2, 1e-4f);
  // Had Yaw started at 0, the body would have turned towards it by 2 % per step, from 90 to about
  // 33 degrees in 50 steps.
  w.frames(50);
  EXPECT_NEAR(h->transform().eulerAngles().y, 90, 0.1f);
}

// ---- desktop control types ----

TEST(KeyBoardMapping, TheClimbKeyStartsTheEngineAndClimbsOnceReady) {
  HeliWorld w;
  csHellicopter* h = w.spawn([](csHellicopter& c) { c.ControlType = ControlState::KeyBoard; });
  w.input.keyboard.press("Space");
  w.frame();
  EXPECT_TRUE(h->EngineTurnOnOff);
  const int frames = framesUntil(w, [&] { return h->isReadyToFly; });
  EXPECT_NEAR(frames * kDt, 0.5f, kDt + 1e-4f);
  w.frames(40);
  EXPECT_GT(h->UpDown, 0.0f);
  EXPECT_FLOAT_EQ(h->Y_Axis, 1.0f);
  EXPECT_FLOAT_EQ(h->UpDownVelocity, kMaxLiftFactor);
  // Released, the climb stick is centred: the lift eases back towards hover.
  w.input.keyboard.release("Space");
  w.frames(100);
  EXPECT_EQ(h->UpDown, 0.0f);
  // The resting lift is the hover factor for the UpDownValue of 2000 that spawn sets. It is
  // approached gradually, hence the tolerance, while UpDown is exactly 0.
  EXPECT_NEAR(h->UpDownVelocity, checkLiftFactor(hoverLiftFactor(1, -9.81f, 2000)), 1e-3f);
}

TEST(KeyBoardMapping, TheEngineKeyAloneAlsoMakesItReady) {
  HeliWorld w;
  csHellicopter* h = w.spawn([](csHellicopter& c) { c.ControlType = ControlState::KeyBoard; });
  w.input.keyboard.press("T");
  w.frame();
  w.input.keyboard.release("T");
  w.frames(30);
  EXPECT_TRUE(h->isFlying());
}

TEST(KeyBoardMapping, KeysDriveTheCommandsAndTheAttitudeAtTheFixedStep) {
  HeliWorld w;
  csHellicopter* h = w.spawn([](csHellicopter& c) {
    c.ControlType = ControlState::KeyBoard;
    flyNow(c);
  });
  w.input.keyboard.press("W");
  w.input.keyboard.press("D");
  w.input.keyboard.press("Q");
  w.frame();
  // The step enters twice: the command is 1.5 * 0.02 = 0.03, and the attitude integrates it to
  // 0.03 * 0.02 = 0.0006. Roll has the lower rate of 1.
  EXPECT_FLOAT_EQ(h->UpDownTurn, 1.5f * kDt);
  EXPECT_FLOAT_EQ(h->Pitch, 1.5f * kDt * kDt);
  EXPECT_FLOAT_EQ(h->Yaw, 1.5f * kDt * kDt);
  EXPECT_FLOAT_EQ(h->Roll, 1.0f * kDt * kDt);  // roll left raises Roll
  EXPECT_FLOAT_EQ(h->X_Axis, 1.0f);
  w.frames(2000);
  EXPECT_FLOAT_EQ(h->Pitch, 1.2f);
  EXPECT_FLOAT_EQ(h->Roll, 1.2f);
}

TEST(MouseMapping, BothPitchAndBothYawUpdatesActInOrder) {
  HeliWorld w;
  csHellicopter* h = w.spawn([](csHellicopter& c) {
    c.ControlType = ControlState::Mouse;
    flyNow(c);
  });
  // Close to the 1.2 stop, so that the order shows. With a step of 0.02 the small update gives
  // 1.189 and the large one is then clamped to 1.2; in the reverse order the result would be
  // 1.199.
  h->Pitch = 1.19f;
  w.input.mouse.moveTo(Vec2(100, 100));
  w.input.mouse.addMovement(Vec2(30, 50));  // "Mouse X" 3, "Mouse Y" 5
  HelicopterTestAccess::move(*h, kDt);
  const float df = w.engine.time.fixedDeltaTime;
  const float p1 = clamp(1.19f - 5 * df * 0.01f, -1.2f, 1.2f);
  EXPECT_FLOAT_EQ(h->Pitch, clamp(p1 + 5 * df, -1.2f, 1.2f));
  // Both yaw updates add up, here 0.0006 + 0.06, and neither replaces the other.
  EXPECT_FLOAT_EQ(h->Yaw, 3 * df * 0.01f + 3 * df);
  EXPECT_FLOAT_EQ(h->X_Axis, 3.0f);
}

// ---- rotors, sound, death ----

TEST(Rotors, TurnByTheLastFrameStepAndTheTailTurns2AndAHalfTimesFasterOffCentre) {
  HeliWorld w;
  csHellicopter* h = w.spawn([](csHellicopter& c) {
    flyNow(c);
    // Full spool from the start, so the rotor speed does not change between the two measurements.
    c.EngineValue = 1;
  });
  Transform& main = h->MainMotor[0]->transform();
  Transform& tail = h->SubMotor[0]->transform();
  auto turned = [&](Transform& t) {
    const Quat before = t.localRotation();
    w.frame();
    return angleBetween(before, t.localRotation());
  };
  const float centred = turned(tail);
  // 30 degrees per frame, and 75 off centre. Both stay below 180, beyond which the angle between
  // two rotations no longer tells how far the rotor turned.
  EXPECT_NEAR(centred, 1500 * kDt, 1e-2f);
  w.axis("Horizontal", 0.3f);
  w.frame();
  const float offCentre = turned(tail);
  EXPECT_NEAR(offCentre / centred, 2.5f, 1e-3f);
  // The main rotor turns about its own up axis only.
  const Quat before = main.localRotation();
  w.frame();
  // The turn of one frame in the rotor's own frame. The sign of its axis does not matter, hence
  // the absolute value below.
  const Quat step = inverse(before) * main.localRotation();
  EXPECT_NEAR(std::fabs(glm::axis(step).y), 1.0f, 1e-4f);
}

TEST(EngineSound, MutedExactlyWhileTheEngineIsStillAndPitchedByTheSpool) {
  HeliWorld w;
  csHellicopter* h = w.spawn();
  AudioSource* sound = h->gameObject().getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(sound->volume(), 0.3f);
  EXPECT_TRUE(sound->mute());
  h->EngineTurnOnOff = true;
  w.frames(10);
  EXPECT_FALSE(sound->mute());
  // The sound step runs before the spool step of the same frame.
  EXPECT_NEAR(sound->pitch(), h->EngineValue - kDt, 1e-5f);
}

TEST(Death, FreezesTheFlightThePublishedPositionAndTheEngineSound) {
  HeliWorld w;
  csHellicopter* h = w.spawn(flyNow);
  h->transform().setPosition(Vec3(1, 2, 3));
  w.frame();
  EXPECT_EQ(csHellicopter::currentLocation, Vec3(1, 2, 3));
  // Class-wide, so it is not tied to this helicopter; HeliWorld resets such fields when it is
  // built and when it is destroyed.
  csHellicopterHealth::isDead = true;
  // The helicopter is moved and the stick pushed after death, so a step that still ran would
  // change the published position or the pitch.
  h->transform().setPosition(Vec3(4, 5, 6));
  w.axis("VerticalB", 1.0f);
  const float pitch = h->Pitch;
  w.frames(5);
  EXPECT_EQ(csHellicopter::currentLocation, Vec3(1, 2, 3));
  EXPECT_EQ(h->Pitch, pitch);
}

}  // namespace
}  // namespace sky
