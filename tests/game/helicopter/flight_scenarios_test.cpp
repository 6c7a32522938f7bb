// Whole flights, headless: a scene with the real helicopter template on the ground, a
// script of stick inputs and a trace, run through the same SimRunner as skyswat-sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/player_camera_flags.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/scenario.h"

namespace sky {
namespace {

// Most tests hand fly a scene and a script of inputs timed in seconds or frames; fly steps an App
// at 60 frames a second and returns the probed values of the traced frames, which the tests look
// up by frame number or scan as a whole. A time becomes a frame by dividing by kDt, so 0.5 s is
// frame 30. The probe strings serve both as trace requests and as keys into the result, so a value
// can be read only if it was traced. The tail rotor test drives an App by hand instead, as it
// compares rotations just before and after a single frame.
constexpr double kDt = 1.0 / 60.0;

// The ground box is 1 high and centred at y -0.5, so its top lies at y 0 and heights read directly
// as metres above it. Scripts and probes find Stabilizer, Modes, CrossFire and Dot by these names,
// and the hillside test searches for the Ground's position text literally.
const char* kField = R"({"objects": [
  {"name": "GameManager", "tag": "GameManager", "components": [{"type": "Layers"}]},
  {"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"template": "Helicopter_Light", "name": "Helicopter"},
  {"template": "Camera_ThirdPerson", "name": "Camera"},
  {"name": "Stabilizer", "components": [{"type": "StabilizerButton"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "CrossFire", "tag": "CrossFire", "components": [{"type": "CanvasGroup"}]},
    {"name": "Dot", "tag": "ThirdPersonCrossFire", "components": [{"type": "CanvasGroup"}]}]},
  {"name": "Modes", "components": [{"type": "PlayerCamera",
    "defaultCamera": {"template": "Camera_Aim"},
    "cameraThirdPerson_1": {"template": "Camera_ThirdPerson"},
    "cameraStaticView_1": {"template": "Camera_Static"},
    "cameraCine": {"template": "Camera_Cine"}}]}
]})";

// A prefix: the tests append a field name to it to get a complete probe.
const std::string kHeli = "tag=Player:csHellicopter.";
const std::string kHeight = "tag=Player:Transform.position";

AppOptions appOptions(const test::TempDataDir& data) {
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  return options;
}

// Runs a scene, given as JSON text or (`byName`) as a scene of content/scenes, the way
// skyswat-sim runs one.
test::ScenarioResult fly(const std::string& scene, const Json& script, double seconds,
                         const std::vector<std::string>& trace, long traceEvery = 1,
                         bool byName = false) {
  // Class-wide fields such as PlayerCamera::useFixedDeltaTime outlive an App, so values left by an
  // earlier test in the same process would leak into this run.
  test::resetClassWideFields();
  // Declared outside the block below, so the directory outlives the App that uses it.
  test::TempDataDir data;
  const AppOptions options = appOptions(data);
  test::ScenarioResult r;
  {
    // The inner block destroys the App before the class-wide fields are reset a second time, so
    // nothing its teardown writes to them survives.
    App app(options);
    std::stringstream out;
    SimRunner runner(app, out);
    SimOptions sim;
    sim.dt = kDt;
    // Rounded, not truncated: a quotient a hair below a whole number, such as 119.999 for 2 s,
    // would otherwise lose a frame.
    sim.frames = std::lround(seconds / kDt);
    sim.traceEvery = traceEvery;
    std::string err;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a result.
    EXPECT_TRUE(parseScript(script, sim.script, err)) << err;
    for (auto& t : trace) {
      Probe p;
      EXPECT_TRUE(Probe::parse(t, p, err)) << err;
      sim.trace.push_back(p);
    }
    // A named scene goes through the App's own start. A scene given as text needs the project
    // loaded first and is then built and switched to by hand. Either way a failure ends up in
    // r.error, and an empty string means success.
    if (byName) {
      r.error = app.start(scene);
    } else {
      EXPECT_EQ(app.scenes->loader().loadProject(), "");
      auto built = app.scenes->loader().buildFromText(scene, "field.json", "field", err);
      if (!built)
        r.error = err;
      else
        app.engine.switchScene(std::move(built));
    }
    if (r.error.empty()) r.error = runner.run(sim);
    std::string line;
    while (std::getline(out, line)) {
      // The runner writes one JSON object per line. With exceptions turned off, a line that is not
      // JSON gives a discarded value, which contains neither key and is skipped.
      Json j = Json::parse(line, nullptr, false);
      if (j.contains("values")) r.frames.push_back(j);
      if (j.contains("log")) r.logs.push_back(j["log"]);
    }
  }
  test::resetClassWideFields();
  return r;
}

// Gives -1 if the value is never true. When only some frames are traced, the answer is the first
// traced frame that shows it, which may be later than the change itself.
long firstFrame(const test::ScenarioResult& r, const std::string& spec) {
  for (auto& f : r.frames)
    if (f["values"][spec] == true) return f["frame"];
  return -1;
}

// Despite its name, kHeight probes the whole position; index 1 picks y.
float height(const Json& frame) { return frame["values"][kHeight][1].get<float>(); }

TEST(Flight, PushingVerticalStartsTheEngineAndTheHelicopterIsReadyHalfASecondLater) {
  const Json script = Json::parse(R"([{"time": 0.5, "axis": "Vertical", "value": 1}])");
  const auto r =
      fly(kField, script, 2.0,
          {kHeli + "EngineTurnOnOff", kHeli + "isReadyToFly", kHeli + "isPlayerGrounded"});
  ASSERT_EQ(r.error, "");
  // Frame 20 comes before the stick moves at frame 30, so this sees the helicopter still at rest.
  EXPECT_EQ(r.at(20, kHeli + "isPlayerGrounded"), true);  // standing on the walkable ground
  const long on = firstFrame(r, kHeli + "EngineTurnOnOff");
  const long ready = firstFrame(r, kHeli + "isReadyToFly");
  // The push falls on frame 30, with one frame allowed for rounding. The bound also rejects the -1
  // of an engine that never started.
  ASSERT_GE(on, 29);
  EXPECT_NEAR((ready - on) * kDt, 0.5, 2 * kDt);
}

TEST(Flight, ClimbsWithTheStickHeldAndSettlesAroundTheCeiling) {
  const Json script = Json::parse(R"([{"time": 0.5, "axis": "Vertical", "value": 1}])");
  const auto r = fly(kField, script, 45.0, {kHeight, kHeli + "isPlayerGrounded"}, 10);
  ASSERT_EQ(r.error, "");
  float lo = 1e9f, hi = -1e9f, sum = 0;
  int n = 0;
  for (auto& f : r.frames) {
    // The first 30 s are left for the climb and for the swings around the ceiling to settle; only
    // the last 15 s are measured.
    if (f["time"].get<double>() < 30) continue;
    const float y = height(f);
    lo = std::min(lo, y), hi = std::max(hi, y), sum += y, ++n;
  }
  // Guards the division below against an empty window.
  ASSERT_GT(n, 0);
  EXPECT_GT(lo, 34.0f);
  EXPECT_LT(hi, 38.5f);
  EXPECT_NEAR(sum / n, 36.0f, 1.0f);
  EXPECT_EQ(r.last(kHeli + "isPlayerGrounded"), false);
}

TEST(Flight, HoldsItsHeightWithTheStickInTheDeadBand) {
  // Climb for 3 s, then -0.45: a descent command for the mapping that the dead band clears.
  const Json script = Json::parse(R"([
    {"time": 0.5, "axis": "Vertical", "value": 1},
    {"time": 3.5, "axis": "Vertical", "value": -0.45}])");
  const auto r = fly(kField, script, 20.0, {kHeight, kHeli + "UpDown"}, 10);
  ASSERT_EQ(r.error, "");
  float lo = 1e9f, hi = -1e9f;
  for (auto& f : r.frames) {
    if (f["time"].get<double>() < 10) continue;
    lo = std::min(lo, height(f)), hi = std::max(hi, height(f));
    // Exactly zero, since the dead band clears the command outright instead of easing it.
    EXPECT_EQ(f["values"][kHeli + "UpDown"], 0.0);
  }
  // Without this a helicopter that never left the ground would pass the steadiness check below.
  EXPECT_GT(lo, 5.0f);
  EXPECT_LT(hi - lo, 0.3f);
}

// Landed on a 15 degree hillside with the engine running and the stick let go, the
// helicopter rests on its skids instead of sliding downhill (at the hover lift it weighed
// nothing: 0.8 m in these 11.5 s, metres on the island's hills), and the climb stick still
// lifts it off. Beyond about 18 degrees the skids' friction no longer holds it.
TEST(Flight, ALandedHelicopterWithItsEngineOnHoldsOnASlopeAndStillClimbsOff) {
  std::string hillside = kField;
  const std::string flat = R"("position": [0, -0.5, 0],)";
  // Only the Ground has this exact position text. If it were changed in kField, find would return
  // npos and replace would throw std::out_of_range.
  hillside.replace(hillside.find(flat), flat.size(),
                   R"("position": [0, -0.5, 0], "rotation": [0, 0, 15],)");
  // 0.3 and -0.55 both lie outside the dead band, so the helicopter hops up for half a second and
  // is then driven down onto the slope. From 5 s the stick is centred, and the hold is judged
  // until the climb at 20 s.
  const Json script = Json::parse(R"([
    {"time": 0.5, "axis": "Vertical", "value": 0.3},
    {"time": 1.0, "axis": "Vertical", "value": -0.55},
    {"time": 5.0, "axis": "Vertical", "value": 0},
    {"time": 20.0, "axis": "Vertical", "value": 1}])");
  const auto r = fly(hillside, script, 23.0,
                     {kHeight, kHeli + "isPlayerGrounded", kHeli + "EngineTurnOnOff"}, 30);
  ASSERT_EQ(r.error, "");
  auto at = [&](double t) {
    // Only every 30th frame is traced, so the time is rounded to the nearest half second: 19.5 s
    // is frame 1170, or 39 times 30.
    const Json p = r.at(std::lround(t / kDt / 30) * 30, kHeight);
    return Vec3(p[0], p[1], p[2]);
  };
  EXPECT_EQ(r.at(std::lround(8 / kDt / 30) * 30, kHeli + "isPlayerGrounded"), true);
  // The engine must be running here, or the hold would say nothing about the lift of a landed
  // helicopter.
  EXPECT_EQ(r.at(std::lround(8 / kDt / 30) * 30, kHeli + "EngineTurnOnOff"), true);
  const Vec3 landed = at(8), later = at(19.5);
  // Both heights are set to 0, so only horizontal movement counts and settling on the skids does
  // not.
  EXPECT_LT(distance(Vec3(landed.x, 0, landed.z), Vec3(later.x, 0, later.z)), 0.3f)
      << "slid downhill";
  EXPECT_GT(at(22.5).y - later.y, 3.0f) << "climbs off the hillside";
}

TEST(Flight, PitchAndRollStayInTheirRangesAndLevelThemselves) {
  // Both sticks are held over for 6 s, long enough to reach the limits, then released at 9 s. The
  // Vertical value of 0.1 lies in the dead band and so commands neither climb nor descent. The
  // stabiliser is pressed only at 12 s, which leaves 3 s to see what levels without it.
  const Json script = Json::parse(R"([
    {"time": 0.5, "axis": "Vertical", "value": 1},
    {"time": 3.0, "axis": "Vertical", "value": 0.5},
    {"time": 3.0, "axis": "VerticalB", "value": 1},
    {"time": 3.0, "axis": "Horizontal", "value": 1},
    {"time": 9.0, "axis": "VerticalB", "value": 0},
    {"time": 9.0, "axis": "Horizontal", "value": 0},
    {"time": 9.0, "axis": "Vertical", "value": 0.1},
    {"time": 12.0, "call": "Stabilizer:StabilizerButton.StabilizeHelicopter"}])");
  const auto r = fly(kField, script, 18.0, {kHeli + "Pitch", kHeli + "Roll"});
  ASSERT_EQ(r.error, "");
  // Both start above the top of their ranges, so the first frame replaces them.
  float lowestPitch = 1, lowestRoll = 1;
  for (auto& f : r.frames) {
    const float pitch = f["values"][kHeli + "Pitch"], roll = f["values"][kHeli + "Roll"];
    ASSERT_GE(pitch, -0.5f);
    ASSERT_LE(pitch, 0.8f);
    ASSERT_GE(roll, -0.5f);
    ASSERT_LE(roll, 0.5f);
    lowestPitch = std::min(lowestPitch, pitch), lowestRoll = std::min(lowestRoll, roll);
  }
  EXPECT_FLOAT_EQ(lowestPitch, -0.5f);  // not inverted: the stick up lifts the nose
  EXPECT_FLOAT_EQ(lowestRoll, -0.5f);
  // Released, the roll levels by itself; the pitch holds until the stabiliser is pressed.
  EXPECT_EQ(r.at(long(11.9 / kDt), kHeli + "Roll"), 0.0);
  // 11.9 s is just before the stabiliser call at 12 s, so the pitch must still be at its limit.
  EXPECT_FLOAT_EQ(r.at(long(11.9 / kDt), kHeli + "Pitch").get<float>(), -0.5f);
  // An exact zero can be expected because levelling snaps once it is close. At the rate of
  // levelStep, 0.5 shrinks to the 0.02 snap in about 2.1 s, well within the 6 s left.
  EXPECT_EQ(r.last(kHeli + "Pitch"), 0.0);
}

TEST(Flight, SwitchingToTheAimViewAndBackRestoresTheCrosshairsAndTheStepKind) {
  // UseAimCamera acts as a toggle: the second call returns to the view in use before. Doing the
  // round trip from the third-person view and again from the cinematic one shows that the earlier
  // view is remembered, not a fixed one restored.
  const Json script = Json::parse(R"([
    {"frame": 1, "call": "Modes:PlayerCamera.UseCameraThirdPerson1"},
    {"frame": 10, "call": "Modes:PlayerCamera.UseAimCamera"},
    {"frame": 20, "call": "Modes:PlayerCamera.UseAimCamera"},
    {"frame": 30, "call": "Modes:PlayerCamera.UseCameraCine"},
    {"frame": 40, "call": "Modes:PlayerCamera.UseAimCamera"},
    {"frame": 50, "call": "Modes:PlayerCamera.UseAimCamera"}])");
  const std::string fixed = "PlayerCamera::useFixedDeltaTime",
                    aim = "name=CrossFire:CanvasGroup.alpha", dot = "name=Dot:CanvasGroup.alpha";
  const auto r = fly(kField, script, 1.0, {fixed, aim, dot});
  ASSERT_EQ(r.error, "");
  struct Expect {
    long frame;
    bool fixedStep;
    float aim, dot;
  };
  // Each check comes five frames after a call. The third-person view shows only the dot, the aim
  // view only the crosshair and the cinematic view neither; of the three, only the third-person
  // view uses the fixed step.
  for (const Expect& e :
       {Expect{5, true, 0, 1}, Expect{15, false, 1, 0}, Expect{25, true, 0, 1},
        Expect{35, false, 0, 0}, Expect{45, false, 1, 0}, Expect{55, false, 0, 0}}) {
    EXPECT_EQ(r.at(e.frame, fixed), e.fixedStep) << e.frame;
    EXPECT_FLOAT_EQ(r.at(e.frame, aim).get<float>(), e.aim) << e.frame;
    EXPECT_FLOAT_EQ(r.at(e.frame, dot).get<float>(), e.dot) << e.frame;
  }
}

// The tail rotors read the horizontal stick; the frame's turn is the previous frame's step.
TEST(Flight, TheTailRotorsSpinTwoAndAHalfTimesFasterWithTheHorizontalStickOffCentre) {
  // This test does not go through fly, so it resets the class-wide fields itself.
  test::resetClassWideFields();
  test::TempDataDir data;
  App app(appOptions(data));
  ASSERT_EQ(app.scenes->loader().loadProject(), "");
  std::string err;
  auto scene = app.scenes->loader().buildFromText(kField, "field.json", "field", err);
  ASSERT_TRUE(scene) << err;
  app.engine.switchScene(std::move(scene));
  VirtualInput& vi = app.input.virtualInput;
  // With no script to supply the stick, the test creates and registers the axes that the
  // helicopter reads.
  VirtualAxis vertical = vi.createAxis("Vertical"), horizontal = vi.createAxis("Horizontal");
  vi.registerAxis(vertical);
  vi.registerAxis(horizontal);
  vi.setAxisValue(vertical, 1);
  // 120 frames are 2 s, enough for the one-second spool-up, so the engine no longer changes the
  // rotor speed between the measurements below.
  for (int i = 0; i < 120; ++i) app.frame(kDt);  // spooled up: EngineValue 1
  GameObject* tail = app.engine.scene().findByName("tail_rotor");
  ASSERT_TRUE(tail);
  // angleBetween gives the shortest angle, so a frame's turn must stay under 180 degrees to be
  // read correctly. Here it is 2160 / 60 = 36 degrees centred and 2.5 times that, 90, off centre.
  auto turnOfOneFrame = [&] {
    const Quat before = tail->transform().localRotation();
    app.frame(kDt);
    return angleBetween(before, tail->transform().localRotation());
  };
  const float centred = turnOfOneFrame();
  EXPECT_NEAR(centred, 2160 * kDt, 0.05);
  vi.setAxisValue(horizontal, 0.4f);
  // This frame still turns by the step computed with the centred stick; the next one is the first
  // to show the faster turn. The same holds after the stick is centred again.
  app.frame(kDt);
  EXPECT_NEAR(turnOfOneFrame() / centred, 2.5, 1e-3);
  vi.setAxisValue(horizontal, 0);
  app.frame(kDt);
  EXPECT_NEAR(turnOfOneFrame() / centred, 1.0, 1e-3);
  test::resetClassWideFields();
}

TEST(Flight, EveryHelicopterTemplateStandsOnItsSensorAndClimbs) {
  // A bare scene without cameras or a display. TEMPLATE in capitals is a placeholder that the loop
  // replaces with each template's name; the search is case-sensitive, so the lower-case key before
  // it does not match.
  const char* kOne = R"({"objects": [
    {"name": "GameManager", "tag": "GameManager", "components": [{"type": "Layers"}]},
    {"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
    {"template": "TEMPLATE", "name": "Helicopter"}]})";
  // The stick moves at frame 60, so the checks at frame 50 see the helicopter standing.
  const Json script = Json::parse(R"([{"time": 1.0, "axis": "Vertical", "value": 1}])");
  const std::vector<std::pair<std::string, std::string>> models = {
      {"Helicopter_Light", Strings::LITTLE_BIRD_HELICOPTER},
      {"Helicopter_Military", Strings::APACHE_HELICOPTER},
      {"Helicopter_Police", Strings::POLICE_HELICOPTER}};
  for (const auto& [name, model] : models) {
    std::string scene = kOne;
    scene.replace(scene.find("TEMPLATE"), 8, name);
    const auto r = fly(
        scene, script, 7.0,
        {kHeight, kHeli + "helicopterNameModel", kHeli + "UpDownValue", kHeli + "isPlayerGrounded",
         "tag=Player:Rigidbody.mass", "tag=AimCameraPoint:GameObject.active"});
    ASSERT_EQ(r.error, "") << name;
    EXPECT_EQ(r.last(kHeli + "helicopterNameModel"), model) << name;
    const float weight = r.last("tag=Player:Rigidbody.mass").get<float>() * 9.81f;
    const float lift = r.last(kHeli + "UpDownValue").get<float>();
    // Hover needs the lift factor weight / lift. More lift than weight puts it below 1 and leaves
    // room to climb, and the next check keeps it from falling under the smallest factor allowed. A
    // mass of 100 with a lift of 1962 would hover at 0.5.
    EXPECT_GT(lift, weight) << name;
    EXPECT_GE(weight / lift, kMinLiftFactor) << name;  // the hover factor is reachable
    EXPECT_EQ(r.at(50, kHeli + "isPlayerGrounded"), true) << name;
    EXPECT_NEAR(r.at(50, kHeight)[1].get<float>(), 0, 0.3f) << name;
    EXPECT_EQ(r.last("tag=AimCameraPoint:GameObject.active"), true) << name;
    EXPECT_GT(r.last(kHeight)[1].get<float>(), 8.0f) << name;
    EXPECT_EQ(r.last(kHeli + "isPlayerGrounded"), false) << name;
  }
}

// ---- the desktop scenes ----

TEST(DesktopScenes, TheKeyboardHelicopterStartsClimbsAndFliesForwardWithKeys) {
  // W is only tapped for 0.3 s. In the keyboard layout the pitch does not level by itself, so the
  // nose stays down and the helicopter is still flying forward at the end.
  const Json script = Json::parse(R"([
    {"time": 0.5, "key": "Space", "state": "down"},
    {"time": 5.0, "key": "Space", "state": "up"},
    {"time": 6.0, "key": "W", "state": "down"},
    {"time": 6.3, "key": "W", "state": "up"}])");
  const auto r = fly("KeyBoardControl", script, 12.0,
                     {kHeight, kHeli + "isReadyToFly", kHeli + "Pitch"}, 1, true);
  ASSERT_EQ(r.error, "");
  // 0.7 s after the key goes down, past the half second the helicopter needs to become ready.
  EXPECT_EQ(r.at(long(1.2 / kDt), kHeli + "isReadyToFly"), true);
  EXPECT_GT(r.at(long(6 / kDt), kHeight)[1].get<float>(), 10.0f);
  EXPECT_GT(r.last(kHeli + "Pitch").get<float>(), 0.0f);  // nose down
  EXPECT_GT(r.last(kHeight)[2].get<float>(), 3.0f);       // and away forward (+z)
}

// The button sits 250 down from the top-left corner, 200 x 35: y 435 to 470 of 720.
TEST(DesktopScenes, TheMouseHelicopterClimbsWithTheKeysAndTheButtonSwitchesScenes) {
  // Space is never released, so the helicopter is still climbing when the button is clicked. The
  // pointer stays down for three frames, so press and release fall on different frames.
  const Json script = Json::parse(R"([
    {"time": 0.5, "key": "Space", "state": "down"},
    {"time": 5.0, "pointer": "down", "x": 100, "y": 452},
    {"time": 5.05, "pointer": "up", "x": 100, "y": 452}])");
  const auto r = fly("MouseControl", script, 6.0, {kHeight, "csSceneChange::st"}, 1, true);
  ASSERT_EQ(r.error, "");
  // The label is a class-wide field, so one probe reads it in both scenes without naming an
  // object.
  EXPECT_EQ(r.at(long(4 / kDt), "csSceneChange::st"), "Change KeyBoard Type");
  // Read just before the click at 5 s, since the scene switch replaces this helicopter.
  EXPECT_GT(r.at(long(4.9 / kDt), kHeight)[1].get<float>(), 8.0f);
  EXPECT_EQ(r.last("csSceneChange::st"), "Change Mouse Type");  // now in the keyboard scene
}

}  // namespace
}  // namespace sky
