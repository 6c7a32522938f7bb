// A soak that kills: scene_01 played headlessly for SKYSWAT_SOAK_SECONDS of game time (default
// 50: the CI version) by a pilot that hovers the helicopter over the nearest living
// cockroach and shoots it, with the gun and with homing missiles in turn, lets a helicopter
// be destroyed now and then (it respawns) and keeps the lives topped up so the level goes
// on advancing. A kill counts for the weapon in use when the cockroach died. Resident memory is
// sampled all along; after the warm-up (the first minute, or the first third of a shorter run) it
// must stay within 5 % of where it was.
//
//   SKYSWAT_SOAK_SECONDS=3600 ./test_soak   # the hour; prints the figures
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/levels_manager.h"
#include "game/game_registry.h"
#include "game/helicopter/helicopter_health.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/shooting_mod.h"
#include "tests/support/temp_folder.h"

// ASan keeps freed blocks in a quarantine that fills over minutes; a small one lets the
// resident size settle within the warm-up, so what grows after it is a real leak.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace sky::test {

namespace {

long residentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Tally {
  int gunKills = 0, missileKills = 0, helicopterLosses = 0, respawns = 0, levels = 0;
  int missilesSeen = 0;
  long frames = 0;
};

// Plays as a steady if unlikely player: each frame before the input is read.
class Pilot {
 public:
  Pilot(App& app, Tally& tally) : app_(app), tally_(tally) {}

  void frame() {
    Engine& e = app_.engine;
    if (!e.hasScene()) return;
    Scene& s = e.scene();
    const double now = tally_.frames * kDt;
    // Never game over: the level must go on.
    if (csHellicopterHealth::currentLives < 2) csHellicopterHealth::currentLives = 3;
    countDeaths(s);
    countMissiles(s);
    if (auto* levels = findFirst<LevelsManager>(s); levels && levels->currentLevel > lastLevel_) {
      if (lastLevel_ > 0) ++tally_.levels;
      lastLevel_ = levels->currentLevel;
    }
    GameObject* heli = s.findWithTag("Player");
    if (heli != lastHeli_) {
      if (lastHeli_ && heli) ++tally_.respawns;
      lastHeli_ = heli;
    }
    if (!heli || csHellicopterHealth::isDead) return release();
    // Fifteen seconds in, and every two minutes after, the helicopter is shot down.
    if (now - lastLoss_ > 120.0) {
      lastLoss_ = now;
      if (auto* h = heli->getComponent<csHellicopterHealth>()) {
        h->TakeDamage(1000);
        ++tally_.helicopterLosses;
        return release();
      }
    }
    // Ten seconds of gun, ten of homing missiles.
    const bool gun = static_cast<long>(now / 10.0) % 2 == 0;
    wantMode(s, gun ? ShootingMod::MACHINE_GUN : ShootingMod::HOMING_MISSILE_ON);
    mode_ = gun ? ShootingMod::MACHINE_GUN : ShootingMod::HOMING_MISSILE_ON;
    // One target until it dies, so that missiles in flight and the auto-aim's mark agree.
    GameObject* target = target_.get();
    const Enemy_Health* health = target ? target->getComponent<Enemy_Health>() : nullptr;
    if (!health || health->isDead) {
      target = nearestRoach(s, heli->transform().position());
      target_ = target ? target->selfRef() : Ref<GameObject>();
    }
    if (!target) return release();
    const Vec3 aim = target->transform().position() + Vec3(0, 0.5f, 0);
    const Vec3 from = aim + (gun ? Vec3(0, 7, -10) : Vec3(0, 4, -5));
    heli->transform().setPosition(from);
    heli->transform().setRotation(lookRotation(aim - from));
    if (auto* rb = heli->getComponent<Rigidbody>()) {
      rb->setVelocity(Vec3(0));
      rb->setAngularVelocity(Vec3(0));
    }
    app_.input.virtualInput.press("Fire1");
  }

 private:
  static constexpr double kDt = 1.0 / 60.0;

  template <class C>
  static C* findFirst(Scene& s) {
    for (auto& g : s.objects())
      if (auto* c = g->getComponent<C>(); c && !g->isDestroyed() && !g->isTemplate()) return c;
    return nullptr;
  }
  void release() { app_.input.virtualInput.release("Fire1"); }
  void wantMode(Scene& s, int mode) {
    auto* m = findFirst<ShootingMod>(s);
    for (int i = 0; m && m->mod != mode && i < 3; ++i) m->ChangeShotMod();
  }
  GameObject* nearestRoach(Scene& s, Vec3 from) {
    GameObject* best = nullptr;
    float bestDistance = 1e30f;
    for (auto& g : s.objects()) {
      auto* h = g->getComponent<Enemy_Health>();
      if (!h || h->isDead || g->isDestroyed() || g->isTemplate() || !g->activeInHierarchy())
        continue;
      const float d = glm::length(g->transform().position() - from);
      if (d < bestDistance) best = g.get(), bestDistance = d;
    }
    return best;
  }
  void countMissiles(Scene& s) {
    std::vector<const HomingMissile*> now;
    for (auto& g : s.objects())
      if (auto* m = g->getComponent<HomingMissile>(); m && !g->isTemplate()) now.push_back(m);
    for (const HomingMissile* m : now)
      if (std::find(missiles_.begin(), missiles_.end(), m) == missiles_.end())
        ++tally_.missilesSeen;
    missiles_ = std::move(now);
  }
  void countDeaths(Scene& s) {
    std::vector<const Enemy_Health*> dead;
    for (auto& g : s.objects())
      if (auto* h = g->getComponent<Enemy_Health>(); h && h->isDead) dead.push_back(h);
    for (const Enemy_Health* h : dead)
      if (std::find(seenDead_.begin(), seenDead_.end(), h) == seenDead_.end())
        ++(mode_ == ShootingMod::MACHINE_GUN ? tally_.gunKills : tally_.missileKills);
    seenDead_ = std::move(dead);
  }

  App& app_;
  Tally& tally_;
  GameObject* lastHeli_ = nullptr;
  Ref<GameObject> target_;
  int lastLevel_ = 0;
  int mode_ = ShootingMod::MACHINE_GUN;
  double lastLoss_ = 15.0 - 120.0;
  std::vector<const Enemy_Health*> seenDead_;
  std::vector<const HomingMissile*> missiles_;
};

}  // namespace

TEST(Soak, KillsDeathsRespawnsAndLevelsKeepResidentMemoryFlat) {
  const char* env = std::getenv("SKYSWAT_SOAK_SECONDS");
  const double seconds = env ? std::atof(env) : 50.0;
  const double warmUp = std::min(60.0, seconds / 3);
  sky::testing::TempFolder data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  App app(options);
  Tally tally;
  Pilot pilot(app, tally);
  app.feedInput = [&] { pilot.frame(); };
  ASSERT_EQ(app.start("scene_01"), "");
  csHellicopterHealth::currentLives = 3;

  const auto start = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(seconds * 60);
  long settled = 0, peak = 0;
  std::vector<std::pair<double, long>> samples;
  for (tally.frames = 0; tally.frames < frames; ++tally.frames) {
    app.frame(1.0 / 60.0);
    if (tally.frames % 600 == 0) {  // every ten seconds of play
      const double t = tally.frames / 60.0;
      const long rss = residentKiB();
      samples.push_back({t, rss});
      if (t >= warmUp && settled == 0) settled = rss;
      if (settled) peak = std::max(peak, rss);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: %.0f s of play in %.0f s: %d kills by gun, %d by missile, %d helicopters "
      "shot down, %d respawns, %d levels advanced; resident %ld KiB after the warm-up, "
      "peak %ld KiB (%+.1f %%); %d missiles flew\n",
      seconds, wall, tally.gunKills, tally.missileKills, tally.helicopterLosses, tally.respawns,
      tally.levels, settled, peak, settled ? 100.0 * (peak - settled) / settled : 0.0,
      tally.missilesSeen);
  for (auto& [t, rss] : samples) std::printf("  t=%6.0f s  rss=%ld KiB\n", t, rss);

  EXPECT_GT(tally.gunKills, 0);
  EXPECT_GT(tally.missileKills, 0);
  EXPECT_GT(tally.helicopterLosses, 0);
  EXPECT_GT(tally.respawns, 0);
  if (seconds >= 600) {
    EXPECT_GT(tally.levels, 0);
  }
  ASSERT_GT(settled, 0);
  EXPECT_LE(peak, settled * 105 / 100) << "resident memory grew after the warm-up";
}

}  // namespace sky::test
