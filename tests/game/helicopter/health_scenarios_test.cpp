// Health, death, respawn and the world limits, headless: a small level with the real
// helicopter templates placed by PlayerRespawn, the world-limit trigger, the game manager's
// sounds and score submission, the head-up display with its health slider; scripted damage
// and sticks, run through the same SimRunner as skyswat-sim.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene_manager.h"
#include "game/foundation/player_camera_flags.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/services/play_service.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/scenario.h"

namespace sky {
namespace {

constexpr double kDt = 1.0 / 60.0;

// The world-limit box is 60 wide and reaches 12 up; the ground (20 each way) is smaller, so
// bodies that fall beside it leave the world through the bottom.
const char* kLevel = R"({"objects": [
  {"name": "GameManager", "tag": "GameManager", "components": [
    {"type": "Layers"}, {"type": "AudioSource", "output": "FX"},
    {"type": "GlobalSoundsManager", "destroyedClip": "explosion"}, {"type": "SubmitManager"}]},
  {"name": "Score", "tag": "ScoreManager", "components": [{"type": "Text"}, {"type": "ScoreManager"}]},
  {"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "World Limits", "layer": "WorldLimits",
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [60, 24, 60]},
                  {"type": "GameLimits"}]},
  {"name": "ScaleWorld", "tag": "ScaleWorld"},
  {"name": "PlayerRespawn", "tag": "PlayerRespawn", "position": [0, 0.25, 0], "rotation": [0, 30, 0],
   "components": [{"type": "PlayerRespawn",
     "littleBirdHelicopter": {"template": "Helicopter_Light"},
     "militaryHellicopter": {"template": "Helicopter_Military"},
     "policeHellicopter": {"template": "Helicopter_Police"},
     "defaultCamera": {"template": "Camera_Aim"},
     "cameraThirdPerson_1": {"template": "Camera_ThirdPerson"},
     "cameraStaticView_1": {"template": "Camera_Static"},
     "cameraCine": {"template": "Camera_Cine"}},
    {"type": "ShootingMod"}]},
  {"name": "HUD", "tag": "HUDCanvas", "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}],
   "children": [
    {"name": "CrossFire", "tag": "CrossFire", "components": [{"type": "CanvasGroup"}]},
    {"name": "Dot", "tag": "ThirdPersonCrossFire", "components": [{"type": "CanvasGroup"}]},
    {"name": "Health", "tag": "PlayerHealthSlider",
     "components": [{"type": "Slider", "maxValue": 100, "value": 100}]}]},
  {"name": "Alive", "layer": "Enemies", "position": [25, 2, 0], "components": [
    {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "Enemy_Health"}]},
  {"name": "Dead", "layer": "Enemies", "position": [-25, 2, 0], "components": [
    {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "Enemy_Health"}]}
]})";

const std::string kHeli = "Helicopter_Light(Clone)";
const std::string kHealth = "tag=Player:csHellicopterHealth.";
const std::string kFlight = "tag=Player:csHellicopter.";
const std::string kPosition = "tag=Player:Transform.position";
const std::string kHeading = "tag=Player:Transform.eulerAngles";
const std::string kDead = "csHellicopterHealth::isDead";
const std::string kLives = "csHellicopterHealth::currentLives";
const std::string kSlider = "tag=PlayerHealthSlider:Slider.value";
const std::string kHud = "tag=HUDCanvas:CanvasGroup.alpha";
const std::string kGrey = "name=GreySmoke(Clone):GameObject.active";
const std::string kBlack = "name=BlackSmoke(Clone):GameObject.active";
const std::string kMenu = "name=PlayService:GameObject.active";
const std::string kOut = "GameLimits::enemiesOutScene";

test::ScenarioResult play(const Json& script, double seconds,
                          const std::vector<std::string>& trace) {
  test::resetClassWideFields();
  test::TempDataDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  test::ScenarioResult r;
  {
    App app(options);
    std::stringstream out;
    SimRunner runner(app, out);
    SimOptions sim;
    sim.dt = kDt;
    sim.frames = std::lround(seconds / kDt);
    std::string err;
    EXPECT_TRUE(parseScript(script, sim.script, err)) << err;
    for (auto& t : trace) {
      Probe p;
      EXPECT_TRUE(Probe::parse(t, p, err)) << err;
      sim.trace.push_back(p);
    }
    EXPECT_EQ(app.scenes->loader().loadProject(), "");
    auto built = app.scenes->loader().buildFromText(kLevel, "level.json", "level", err);
    if (!built)
      r.error = err;
    else
      app.engine.switchScene(std::move(built));
    if (r.error.empty()) r.error = runner.run(sim);
    std::string line;
    while (std::getline(out, line)) {
      Json j = Json::parse(line, nullptr, false);
      if (j.contains("values")) r.frames.push_back(j);
      if (j.contains("log")) r.logs.push_back(j["log"]);
    }
  }
  test::resetClassWideFields();
  return r;
}

Json damage(double time, int amount) {
  return {{"time", time}, {"call", kHeli + ":csHellicopterHealth.TakeDamage"}, {"args", {amount}}};
}
Json lives(int n) { return {{"frame", 0}, {"set", kLives}, {"value", n}}; }

// Frames at which `spec` changes from false to true (or to the given value).
std::vector<long> changesTo(const test::ScenarioResult& r, const std::string& spec, const Json& v) {
  std::vector<long> out;
  Json last;
  for (auto& f : r.frames) {
    const Json now = f["values"].value(spec, Json());
    if (now == v && last != v) out.push_back(f["frame"]);
    last = now;
  }
  return out;
}

long frameAt(double time) { return std::lround(time / kDt); }

TEST(HelicopterLives, ThreeDeathsFromThreeLivesRespawnTwiceThenEndTheGame) {
  const Json script = {lives(3), damage(1.0, 100), damage(8.0, 100), damage(15.0, 100)};
  const auto r = play(script, 21.0, {kDead, kLives, kHealth + "currentHealth", kMenu, kHud});
  ASSERT_EQ(r.error, "");
  const auto deaths = changesTo(r, kDead, true), births = changesTo(r, kDead, false);
  ASSERT_EQ(deaths.size(), 3u);
  ASSERT_EQ(births.size(), 3u);  // the first helicopter, then two after a crash
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR((births[i + 1] - deaths[i]) * kDt, 5.0, 2 * kDt) << "respawn " << i + 1;
    EXPECT_EQ(r.at(births[i + 1], kHealth + "currentHealth"), 100.0);
    EXPECT_EQ(r.at(births[i + 1], kHud), 1.0);
  }
  EXPECT_EQ(r.at(deaths[0], kLives), 2);
  EXPECT_EQ(r.at(deaths[1], kLives), 1);
  EXPECT_EQ(r.at(deaths[2], kLives), 0);
  EXPECT_EQ(r.at(deaths[2], kHud), 0.0);
  EXPECT_TRUE(r.logged("GameOver"));
  EXPECT_TRUE(r.logged("New Score:   0"));  // the score went to the leaderboard
  // No third respawn; the main menu replaces the level 5 s after the last crash.
  const auto menu = changesTo(r, kMenu, true);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_NEAR((menu[0] - deaths[2]) * kDt, 5.0, 3 * kDt);
}

TEST(HelicopterLives, WithNoLivesAtTheLevelStartTheFirstDeathEndsTheGame) {
  const auto r = play(Json::array({damage(1.0, 100)}), 7.0, {kDead, kMenu});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.logged("GameOver"));
  EXPECT_EQ(changesTo(r, kMenu, true).size(), 1u);
}

TEST(HelicopterHealth, DamageAfterDeathLowersTheHealthAndStartsNothing) {
  const Json script = {lives(3), damage(1.0, 100), damage(2.0, 10), damage(2.5, 90)};
  const auto r =
      play(script, 3.0,
           {kDead, kLives, kHealth + "currentHealth", kSlider, kHealth + "isGreySmokePlaying",
            kHealth + "isBlackSmokePlaying", kGrey, kBlack});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kHealth + "currentHealth"), -100.0);
  EXPECT_EQ(r.last(kSlider), 0.0);  // the hidden slider follows, down to its minimum
  EXPECT_EQ(r.last(kLives), 2);     // one death only
  EXPECT_EQ(r.last(kHealth + "isGreySmokePlaying"), false);
  EXPECT_EQ(r.last(kHealth + "isBlackSmokePlaying"), false);
  EXPECT_EQ(r.last(kGrey), nullptr);
  EXPECT_EQ(r.last(kBlack), nullptr);
}

TEST(HelicopterHealth, SmokeFollowsTheHealthBands) {
  struct Case {
    const char* name;
    float start;
    std::vector<int> hits;
    bool grey, black, dead;  // the effect shown at the end, and death
  };
  const Case cases[] = {
      {"45 to 35: grey", 45, {10}, true, false, false},
      {"35 to 15 after grey: black replaces it", 45, {10, 20}, false, true, false},
      {"45 straight to 15: black only", 45, {30}, false, true, false},
      {"exactly 40: none", 50, {10}, false, false, false},
      {"exactly 20: grey", 45, {25}, true, false, false},
      {"exactly 0: death", 10, {10}, false, false, true},
  };
  for (const Case& c : cases) {
    Json script = {lives(3),
                   {{"time", 0.5}, {"set", kHealth + "currentHealth"}, {"value", c.start}}};
    double t = 1.0;
    for (int hit : c.hits) script.push_back(damage(t, hit)), t += 0.5;
    const auto r = play(script, t, {kDead, kGrey, kBlack, kHealth + "isGreySmokePlaying"});
    ASSERT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.last(kGrey) == true, c.grey) << c.name;
    EXPECT_EQ(r.last(kBlack) == true, c.black) << c.name;
    EXPECT_EQ(r.last(kDead) == true, c.dead) << c.name;
    if (std::string(c.name).find("black only") != std::string::npos) {
      for (auto& f : r.frames) EXPECT_NE(f["values"][kGrey], true) << c.name;
    }
  }
}

// Vertical speed from the heights `frames` apart ending (or starting) at `frame`; a
// window of several frames, as a 60 Hz frame does not always hold a 50 Hz physics step.
float climbRate(const test::ScenarioResult& r, long from, long to) {
  return (r.at(to, kPosition)[1].get<float>() - r.at(from, kPosition)[1].get<float>()) /
         float((to - from) * kDt);
}

TEST(HelicopterDeath, TheGroundedWreckIsThrownUpTheAirborneOneIsNot) {
  const auto grounded =
      play({lives(3), damage(2.0, 100)}, 3.0, {kPosition, kFlight + "isPlayerGrounded"});
  ASSERT_EQ(grounded.error, "");
  const long death = frameAt(2.0);
  ASSERT_EQ(grounded.at(death - 1, kFlight + "isPlayerGrounded"), true);
  EXPECT_GT(climbRate(grounded, death, death + 4), 0.5f);  // thrown up off the ground

  const Json climb = {lives(3),
                      {{"time", 0.5}, {"axis", "Vertical"}, {"value", 1}},
                      {{"time", 3.0}, {"axis", "Vertical"}, {"value", 0}},
                      damage(4.0, 100)};
  const auto airborne = play(climb, 5.0, {kPosition, kFlight + "isPlayerGrounded"});
  ASSERT_EQ(airborne.error, "");
  const long crash = frameAt(4.0);
  ASSERT_EQ(airborne.at(crash - 1, kFlight + "isPlayerGrounded"), false);
  ASSERT_GT(airborne.at(crash - 1, kPosition)[1].get<float>(), 2.0f);
  // Falling freely: no faster upward after the death than before it.
  EXPECT_LE(climbRate(airborne, crash, crash + 4), climbRate(airborne, crash - 5, crash - 1));
}

TEST(WorldLimits, AHelicopterLeavingTheWorldComesBackWithItsSpeedAndHeadingEngineOff) {
  // Climbing and turning, then the stick let go (it would start the engine again) shortly
  // before the helicopter coasts out through the top of the world (12 up).
  const Json script = {lives(3),
                       {{"time", 0.5}, {"axis", "Vertical"}, {"value", 1}},
                       {{"time", 2.0}, {"axis", "Horizontal"}, {"value", 0.6}},
                       {{"time", 3.9}, {"axis", "Vertical"}, {"value", 0}}};
  const auto r = play(script, 8.0, {kPosition, kHeading, kFlight + "EngineTurnOnOff"});
  ASSERT_EQ(r.error, "");
  long back = -1;
  for (size_t i = 1; i < r.frames.size() && back < 0; ++i)
    if (r.frames[i]["values"][kPosition][1].get<float>() <
        r.frames[i - 1]["values"][kPosition][1].get<float>() - 5)
      back = r.frames[i]["frame"];
  ASSERT_GE(back, 10) << "the helicopter never came back";
  const Json before = r.at(back - 1, kPosition), after = r.at(back, kPosition);
  EXPECT_GT(before[1].get<float>(), 11.5f);
  EXPECT_NEAR(after[0].get<float>(), 0.0f, 0.2f);  // at the respawn point
  EXPECT_NEAR(after[1].get<float>(), 0.25f, 0.2f);
  EXPECT_NEAR(after[2].get<float>(), 0.0f, 0.2f);
  const float climbBefore = climbRate(r, back - 7, back - 1);
  EXPECT_GT(climbBefore, 2.0f);
  EXPECT_NEAR(climbRate(r, back, back + 6), climbBefore, 1.5f);  // gravity alone slows it
  // Its own heading, turned by the flight, not the respawn point's 30 degrees.
  const float heading = r.at(back - 1, kHeading)[1];
  EXPECT_GT(std::fabs(heading - 30.0f), 10.0f);
  EXPECT_NEAR(r.at(back, kHeading)[1].get<float>(), heading, 1.5f);
  EXPECT_EQ(r.at(back - 1, kFlight + "EngineTurnOnOff"), true);
  EXPECT_EQ(r.at(back, kFlight + "EngineTurnOnOff"), false);
  EXPECT_EQ(r.at(back + 30, kFlight + "EngineTurnOnOff"), false);
}

TEST(WorldLimits, AnEnemyLeavingAliveIsRemovedAndCountedADeadOneIsNot) {
  const Json script =
      Json::array({{{"frame", 1}, {"call", "Dead:Enemy_Health.TakeDamage"}, {"args", {1000}}}});
  const auto r = play(script, 4.0,
                      {kOut, "name=Alive:GameObject.active", "name=Dead:Enemy_Health.isDead",
                       "name=Dead:Transform.position"});
  ASSERT_EQ(r.error, "");
  EXPECT_LT(r.last("name=Dead:Transform.position")[1].get<float>(), -12.0f);  // left the world
  EXPECT_EQ(r.last("name=Alive:GameObject.active"), nullptr);                 // removed
  EXPECT_EQ(r.last(kOut), 1);
}

TEST(HelicopterRespawn, TheSameModelComesBackWithHealthCameraAndMachineGunReset) {
  const std::string police = "Helicopter_Police(Clone)", mod = "name=PlayerRespawn:ShootingMod.mod",
                    smooth = "tag=MainCamera:csFollowCamera.smoothTime",
                    last = "name=PlayerRespawn:PlayerRespawn.lastUsedCamera";
  const Json script = {
      lives(3),
      {{"time", 0.5}, {"call", "PlayerRespawn:PlayerRespawn.UsePoliceHellicopter"}},
      {{"time", 1.0}, {"set", mod}, {"value", 1}},
      {{"time", 1.0}, {"call", "PlayerRespawn:PlayerRespawn.UseCameraCine"}},
      {{"time", 1.5}, {"call", police + ":csHellicopterHealth.TakeDamage"}, {"args", {100}}}};
  const auto r = play(script, 7.0,
                      {"tag=Player:GameObject.name", kHealth + "currentHealth", mod, smooth, last,
                       "PlayerCamera::useFixedDeltaTime"});
  ASSERT_EQ(r.error, "");
  EXPECT_NE(r.at(0, last), nullptr);  // set at creation: the way back from the aim view
  EXPECT_EQ(r.at(frameAt(1.2), "PlayerCamera::useFixedDeltaTime"), false);  // cinematic
  // Death from the cinematic view: the follow camera returns and lags behind the wreck.
  EXPECT_EQ(r.at(frameAt(1.6), "PlayerCamera::useFixedDeltaTime"), true);
  EXPECT_EQ(r.at(frameAt(1.6), smooth), 7.0);
  EXPECT_EQ(r.last("tag=Player:GameObject.name"), police);
  EXPECT_EQ(r.last(kHealth + "currentHealth"), 100.0);
  EXPECT_EQ(r.last(mod), 0);                              // the machine gun
  EXPECT_NEAR(r.last(smooth).get<float>(), 0.6f, 1e-6f);  // a new camera
}

// Lost away from the respawn point: the next helicopter is seen at once from behind and
// above (the light helicopter's 5.5 up, 10 back, turned with the respawn point's 30
// degrees), not from where the last one was lost, gliding over.
TEST(HelicopterRespawn, TheNewHelicopterIsSeenFromBehindAtOnce) {
  const std::string camera = "tag=MainCamera:Transform.position";
  const Json script = {
      lives(3), {{"time", 0.5}, {"set", kPosition}, {"value", {15, 3, 15}}}, damage(1.0, 100)};
  const auto r = play(script, 6.5, {camera, kPosition});
  ASSERT_EQ(r.error, "");
  const long placed = changesTo(r, kPosition, r.at(0, kPosition)).back();  // the respawn
  ASSERT_GT(placed, frameAt(5.9));
  for (long f : {placed, placed + 10}) {
    const Json c = r.at(f, camera), h = r.at(f, kPosition);
    const Vec3 behind = Vec3(h[0], h[1], h[2]) + Vec3(-5.0f, 5.5f, -8.660254f);
    EXPECT_LT(distance(Vec3(c[0], c[1], c[2]), behind), 0.3f) << "frame " << f - placed;
  }
}

TEST(HelicopterRespawn, AModelOfNoneOfTheThreeNamesIsNotReplaced) {
  const Json script = {
      lives(3),
      {{"time", 0.5}, {"set", "tag=Player:csHellicopter.helicopterNameModel"}, {"value", "Blimp"}},
      damage(1.0, 100)};
  const auto r = play(script, 7.0, {kDead, "tag=Player:csHellicopter.helicopterNameModel"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kDead), true);
  EXPECT_EQ(r.last("tag=Player:csHellicopter.helicopterNameModel"), "Blimp");  // the wreck
}

}  // namespace
}  // namespace sky
