/*
 * Checks how effect descriptions are read from JSON, from the shipped folder down to broken files.
 * Two kinds of failure are kept apart: a bad field is reported while the effect still loads with
 * the default in its place, whereas a file that is no JSON object or cannot be read yields no
 * effect. Nearly every check looks at both the result and the text that reaches the log or the
 * error string.
 */
#include "engine/particles/effect_io.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"
#include "tests/support/hostile_files.h"

namespace sky {
namespace {

TEST(EffectFiles, EveryShippedEffectLoadsCleanly) {
  Log log;
  EffectLibrary lib;
  // The path is relative, so the working directory has to be the one that holds content/.
  EXPECT_EQ(lib.loadDirectory("content/effects", log), 7);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.messages().empty()) << log.messages().front().text;
  for (const char* name : {"rotor_dust", "grey_smoke", "black_smoke", "tracer", "impact_sparks",
                           "explosion", "smoke_trail"})
    EXPECT_NE(lib.find(name), nullptr) << name;
  // Sparks and tracers glow; the one-shot effects end by themselves.
  EXPECT_EQ(lib.find("tracer")->look, EffectLook::Spark);
  EXPECT_EQ(lib.find("impact_sparks")->blend, EffectBlend::Additive);
  EXPECT_FALSE(lib.find("explosion")->looping);
  EXPECT_FALSE(lib.find("impact_sparks")->looping);
  EXPECT_EQ(lib.find("smoke_trail")->space, SimulationSpace::World);
}

TEST(EffectFiles, AllFieldsAreRead) {
  Log log;
  // Ranges come in both forms: a pair such as [1, 2], and the single number 4 for the start speed.
  // One colour key leaves out its alpha and the other gives it.
  const auto d = parseEffect(R"({
    "duration": 2, "looping": false, "rate": 7, "bursts": [{"time": 0.5, "count": 3}],
    "lifetime": [1, 2], "startSpeed": 4, "startSize": [0.1, 0.3],
    "sizeOverLife": [[0, 1], [1, 0]], "colorOverLife": [[0, [1, 0, 0]], [1, [0, 0, 1, 0]]],
    "gravity": [0, -9.81, 0], "drag": 0.5, "shape": "sphere", "angle": 30, "radius": 2,
    "space": "local", "maxParticles": 64, "blend": "additive", "look": "spark"})",
                             "test.json", "test", log);
  ASSERT_TRUE(d.has_value());
  // An empty log shows that no field in the text was taken for unknown or out of range.
  EXPECT_TRUE(log.messages().empty());
  EXPECT_EQ(d->duration, 2.0f);
  EXPECT_FALSE(d->looping);
  EXPECT_EQ(d->bursts.size(), 1u);
  EXPECT_EQ(d->bursts[0].count, 3);
  EXPECT_EQ(d->lifetime.max, 2.0f);
  EXPECT_EQ(d->startSpeed.min, 4.0f);
  EXPECT_EQ(d->colorOverLife[0].color.a, 1.0f);  // alpha defaults to opaque
  EXPECT_EQ(d->gravity.y, -9.81f);
  EXPECT_EQ(d->shape, EmitShape::Sphere);
  EXPECT_EQ(d->space, SimulationSpace::Local);
  EXPECT_EQ(d->maxParticles, 64);
  EXPECT_EQ(d->blend, EffectBlend::Additive);
  EXPECT_EQ(d->look, EffectLook::Spark);
}

TEST(EffectFiles, BadFieldsAreReportedAndKeepTheirDefaults) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Messages are matched as substrings, so "must be from" can leave out the bounds. The last case
  // sets no duration, so the 1 s cycle in its message is the default.
  const Case cases[] = {
      {R"({"rte": 5})", "field \"rte\": unknown field"},
      {R"({"rate": -5})", "field \"rate\": must be from"},
      {R"({"rate": "many"})", "field \"rate\": expected a number"},
      {R"({"lifetime": [2, 1]})", "field \"lifetime\": min is above max"},
      {R"({"shape": "cube"})", "field \"shape\": expected \"cone\" or \"sphere\""},
      {R"({"maxParticles": 0})", "field \"maxParticles\""},
      {R"({"sizeOverLife": [[0.5, 1], [0.2, 2]]})",
       "field \"sizeOverLife\": key times must not go down"},
      {R"({"bursts": [{"time": 3}]})", "field \"bursts\": each burst needs a whole \"count\""},
      {R"({"bursts": [{"time": 3, "count": 1}]})",
       "field \"bursts\": a burst at 3 s never fires in a cycle of 1 s"},
  };
  const EffectDesc defaults;
  for (const Case& c : cases) {
    Log log;
    const auto d = parseEffect(c.json, "content/effects/bad.json", "bad", log);
    ASSERT_TRUE(d.has_value()) << c.json;
    EXPECT_TRUE(log.contains(std::string("content/effects/bad.json: ") + c.message)) << c.json;
    // These three fields are compared in every case, whichever field was bad: after {"rate": -5}
    // the rate must equal the default, and the other two must be untouched.
    EXPECT_EQ(d->rate, defaults.rate) << c.json;
    EXPECT_EQ(d->maxParticles, defaults.maxParticles) << c.json;
    EXPECT_EQ(d->shape, defaults.shape) << c.json;
  }
}

TEST(EffectFiles, UnreadableFilesAreRefused) {
  Log log;
  // Well-formed JSON, but an array at the top level; the next text does not parse at all.
  EXPECT_FALSE(parseEffect("[1, 2]", "a.json", "a", log).has_value());
  EXPECT_FALSE(parseEffect("{ nope", "b.json", "b", log).has_value());
  EXPECT_FALSE(loadEffect("content/effects", "no_such_effect", log).has_value());
  EXPECT_TRUE(log.contains("a.json: not a JSON object"));
  EXPECT_TRUE(log.contains("no_such_effect.json: cannot be read"));
  EffectLibrary lib;
  EXPECT_EQ(lib.loadDirectory("no/such/folder", log), 0);
  EXPECT_TRUE(log.contains("no/such/folder: cannot list effects"));
}

TEST(EffectFiles, HostileFilesAreRefusedWithTheFileNamedNeverReadWhole) {
  for (const auto& h : test::hostileFiles()) {
    // Made anew in each round, so that one bad.json cannot linger into the next case.
    sky::testing::TempFolder dir;
    h.make(dir.file("bad.json"));
    Log log;
    std::string error;
    EXPECT_FALSE(loadEffect(dir.path(), "bad", log, &error).has_value()) << h.what;
    // The error has to name the file as well as the cause, so that a reader can tell which file to
    // mend.
    EXPECT_NE(error.find("bad.json"), std::string::npos) << h.what << ": " << error;
    EXPECT_NE(error.find(h.mentions), std::string::npos) << h.what << ": " << error;
  }
}

}  // namespace
}  // namespace sky
