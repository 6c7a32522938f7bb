// Every reply comes from pump() in a later frame, never from inside the request.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/services/null_game_services.h"
#include "engine/services/reply_queue.h"
#include "tests/engine/services/device.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::Device;

// One request of each kind; `replied` is set by its callback.
struct Request {
  // Goes into the trace, so a failure says which kind of request it was.
  const char* name;
  // The callback keeps a reference to replied, so the caller's variable must live until the reply
  // has been pumped.
  std::function<void(GameServices&, bool& replied)> make;
};

// The callbacks ignore the outcome, because only the timing is tested. That is why a blank
// SavedGame will do for the read and the commit.
const Request kRequests[] = {
    {"authenticate", [](GameServices& s, bool& r) { s.authenticate([&](bool) { r = true; }); }},
    {"reportScore",
     [](GameServices& s, bool& r) { s.reportScore(5, "board", [&](bool) { r = true; }); }},
    {"reportAchievementProgress",
     [](GameServices& s, bool& r) {
       s.reportAchievementProgress("first_blood", 100.0, [&](bool) { r = true; });
     }},
    {"incrementAchievement",
     [](GameServices& s, bool& r) {
       s.incrementAchievement("exterminator", 1, [&](bool) { r = true; });
     }},
    {"loadScores",
     [](GameServices& s, bool& r) {
       s.loadScores("board", 10, [&](RequestStatus, const LeaderboardScores&) { r = true; });
     }},
    {"loadAchievements",
     [](GameServices& s, bool& r) {
       s.loadAchievements([&](RequestStatus, const std::vector<AchievementInfo>&) { r = true; });
     }},
    {"openSavedGame",
     [](GameServices& s, bool& r) {
       // The conflict callback does not set the flag: a single device on a new file has no second
       // version to report.
       s.openSavedGame(
           "SaveGame", DataSource::ReadCacheOrNetwork, true,
           [](const ConflictResolver&, const SavedGame&, const std::optional<Bytes>&,
              const SavedGame&, const std::optional<Bytes>&) {},
           [&](RequestStatus, const SavedGame&) { r = true; });
     }},
    {"readSavedGame",
     [](GameServices& s, bool& r) {
       s.readSavedGame(SavedGame{}, [&](RequestStatus, const Bytes&) { r = true; });
     }},
    {"commitUpdate",
     [](GameServices& s, bool& r) {
       s.commitUpdate(SavedGame{}, {}, {}, [&](RequestStatus, const SavedGame&) { r = true; });
     }},
};

TEST(ServicesTiming, EveryReplyComesFromTheNextPumpNotFromTheRequest) {
  sky::testing::TempFolder dir;
  Device device(dir.file("services.db"));
  ASSERT_TRUE(device.signIn());
  Log log;
  NullGameServices null(log);
  // The null client is used without initialize or activate and must still answer every request
  // after one pump.
  for (GameServices* client :
       {static_cast<GameServices*>(device.services.get()), static_cast<GameServices*>(&null)}) {
    for (const Request& request : kRequests) {
      SCOPED_TRACE(request.name);
      bool replied = false;
      request.make(*client, replied);
      EXPECT_FALSE(replied) << "replied inside the request";
      client->pump();
      EXPECT_TRUE(replied) << "no reply in the next frame";
    }
  }
}

TEST(ServicesTiming, RequestMadeInsideACallbackIsAnsweredInALaterFrame) {
  sky::testing::TempFolder dir;
  Device device(dir.file("services.db"));
  ASSERT_TRUE(device.signIn());
  int frameOfSecondReply = 0, frame = 0;
  device->reportScore(1, "board", [&](bool) {
    device->reportScore(2, "board", [&](bool) { frameOfSecondReply = frame; });
  });
  // The first reply runs in pump 1 and makes the second request there. A queue that kept draining
  // would answer it in the same pump and give 1; it has to wait for pump 2. frame lives outside
  // the loop so the callback can read it.
  for (frame = 1; frame <= 3; ++frame) device->pump();
  EXPECT_EQ(frameOfSecondReply, 2);
}

TEST(ServicesTiming, SlowRepliesArriveThatManyFramesLater) {
  sky::testing::TempFolder dir;
  ServicesFaults slow;
  slow.slowFrames = 3;
  Device device(dir.file("services.db"), "player", slow);
  // The sign-in steps are written out so that the test can stop between the request and its reply.
  // With 3 slow frames, frames 1 to 3 bring nothing and the fourth brings the answer.
  device->initialize({});
  device->activate();
  bool signedIn = false;
  device->authenticate([&](bool ok) { signedIn = ok; });
  device.frames(3);
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(device->isSignedIn()) << "the sign-in takes effect with its reply";
  device.frames(1);
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(device->isSignedIn());
}

TEST(ServicesTiming, RepliesKeepTheOrderOfTheirRequests) {
  ReplyQueue queue;
  std::string order;
  queue.post([&] { order += "a"; });
  // The extra 1 holds this reply back for one pump. The first pump runs a and c in the order they
  // were posted, and the second runs b.
  queue.post([&] { order += "b"; }, 1);
  queue.post([&] { order += "c"; });
  queue.pump();
  EXPECT_EQ(order, "ac");
  queue.pump();
  EXPECT_EQ(order, "acb");
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(ServicesTiming, RequestsBeforeActivationAreRefusedAndLogged) {
  sky::testing::TempFolder dir;
  Device device(dir.file("services.db"));
  device->initialize({.enableSavedGames = true});
  // Both start true, so false can only come from the callbacks: a refusal is a reply too, and it
  // arrives through the pump.
  bool signedIn = true, posted = true;
  device->authenticate([&](bool ok) { signedIn = ok; });
  device->reportScore(10, "board", [&](bool ok) { posted = ok; });
  device.frames(1);
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(posted);
  EXPECT_TRUE(device.log.contains("before activate()"));
}

}  // namespace
}  // namespace sky
