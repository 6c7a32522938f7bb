// NetworkGameServices against a real skyswat-services process, on SQLite and PostgreSQL.
#include "tests/engine/services/network_fixture.h"

namespace sky::testing {
namespace {

// Runs each test once per store named by the parameter, with a new server process and a fresh
// store every time.
class NetworkServicesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string skip;
    const std::string db = freshStore(GetParam(), temp.path(), skip);
    // An empty result means this store cannot be used here, and skip says why. Skipping in SetUp
    // also keeps the test body from running, so the body can rely on server being set.
    if (db.empty()) GTEST_SKIP() << skip;
    server = std::make_unique<ServicesProcess>(db, temp.file("server.log"));
    ASSERT_TRUE(server->start());
  }
  // Declared before server, so it is destroyed after it: the folder has to outlast the process
  // object that logs into it.
  TempFolder temp;
  std::unique_ptr<ServicesProcess> server;
};

// Opens "SaveGame" and returns the open game (or the conflict's versions and data).
struct Opened {
  // Empty until the open completes, which lets a test tell an open that is still waiting from one
  // that failed.
  std::optional<RequestStatus> status;
  SavedGame game;
  int conflicts = 0;
  SavedGame original, unmerged;
  std::optional<Bytes> originalData, unmergedData;
  ConflictResolver resolver;
};
// Returns at once; the caller pumps the device. The callbacks hold o by reference, so it must
// outlive the reply. On a conflict the first callback runs and the second waits for the resolver.
void open(NetworkDevice& d, Opened& o) {
  d->openSavedGame(
      "SaveGame", DataSource::ReadCacheOrNetwork, true,
      [&o](const ConflictResolver& r, const SavedGame& a, const std::optional<Bytes>& ad,
           const SavedGame& b, const std::optional<Bytes>& bd) {
        ++o.conflicts;
        o.resolver = r;
        o.original = a;
        o.originalData = ad;
        o.unmerged = b;
        o.unmergedData = bd;
      },
      [&o](RequestStatus s, const SavedGame& g) {
        o.status = s;
        o.game = g;
      });
}
// Pumps only this device until the reply is in. A timeout leaves status empty, which compares
// unequal to Success and so gives false.
bool commit(NetworkDevice& d, const SavedGame& game, const std::string& record) {
  std::optional<RequestStatus> status;
  d->commitUpdate(game, {}, asBytes(record),
                  [&](RequestStatus s, const SavedGame&) { status = s; });
  EXPECT_TRUE(d.wait([&] { return status.has_value(); }));
  return status == RequestStatus::Success;
}
std::string read(NetworkDevice& d, const SavedGame& game) {
  std::optional<std::string> data;
  d->readSavedGame(game, [&](RequestStatus s, const Bytes& b) {
    // The marker keeps a failed read apart from a saved game that is merely empty.
    data = s == RequestStatus::Success ? asText(b) : "(failed)";
  });
  EXPECT_TRUE(d.wait([&] { return data.has_value(); }));
  return data.value_or("");
}

TEST_P(NetworkServicesTest, ARepliesComesFromAPumpNeverFromTheRequestingCall) {
  NetworkDevice device(server->url(), "Ann");
  device->initialize(GameServicesConfig{.enableSavedGames = true});
  device->activate();
  bool answered = false;
  device->authenticate([&](bool) { answered = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reply is in by now
  EXPECT_FALSE(answered);
  // Nothing pumps during the sleep, so a reply that is in stays undelivered until this call.
  device->pump();
  EXPECT_TRUE(answered);
}

TEST_P(NetworkServicesTest, TheDeviceSecretIsKeptForThisServerAndSignsInTheSamePlayerNextRun) {
  NetworkDevice device(server->url(), "Ann");
  ASSERT_TRUE(device.signIn());
  const std::string player = device->playerId();
  const std::string secret = device.settings.getString(deviceSecretKey(server->url()));
  EXPECT_EQ(secret.size(), 64u);
  // The secret is what signs the player in, so it must stay out of the log.
  EXPECT_FALSE(device.log.contains(secret));
  // Replaces the client but keeps the settings store, so the new client finds the secret the first
  // one saved.
  device.connect(server->url(), "Ann");  // the next run of the game
  ASSERT_TRUE(device.signIn());
  EXPECT_EQ(device->playerId(), player);
  EXPECT_EQ(device->location(), "127.0.0.1:" + std::to_string(server->port()));
}

TEST_P(NetworkServicesTest, TwoDevicesOfOnePlayerCommitOnOneVersionAndTheNextOpenHasTheConflict) {
  NetworkDevice a(server->url(), "Ann");
  ASSERT_TRUE(a.signIn());
  NetworkDevice b(server->url(), "Ann");
  // The same player on a second device: the same secret.
  b.settings.setString(deviceSecretKey(server->url()),
                       a.settings.getString(deviceSecretKey(server->url())));
  // The copied secret has to be in b's settings before this call, because signing in is what uses
  // it.
  ASSERT_TRUE(b.signIn());
  ASSERT_EQ(a->playerId(), b->playerId());

  Opened oa, ob;
  open(a, oa);
  open(b, ob);
  ASSERT_TRUE(a.wait([&] { return oa.status.has_value(); }));
  ASSERT_TRUE(b.wait([&] { return ob.status.has_value(); }));
  // Both opens finish before either commit. Had b opened after a's commit, it would have built on
  // "900|2" and there would be no conflict.
  ASSERT_EQ(oa.game.version, ob.game.version);
  EXPECT_TRUE(commit(a, oa.game, "900|2"));
  // The stale commit is kept on the server as the other side of a conflict.
  EXPECT_TRUE(commit(b, ob.game, "700|3"));

  Opened again;
  open(b, again);
  // Waits for the conflict rather than the status, since the open stays unfinished until a version
  // is chosen.
  ASSERT_TRUE(b.wait([&] { return again.conflicts == 1; }));
  EXPECT_FALSE(again.status.has_value());
  EXPECT_EQ(asText(*again.originalData), "900|2");
  EXPECT_EQ(asText(*again.unmergedData), "700|3");
  again.resolver.chooseVersion(again.unmerged);  // more unlocked levels win
  again.resolver.chooseVersion(again.original);  // only the first choice counts
  ASSERT_TRUE(b.wait([&] { return again.status.has_value(); }));
  ASSERT_EQ(*again.status, RequestStatus::Success);
  EXPECT_EQ(again.game.version, again.unmerged.version);
  EXPECT_EQ(read(b, again.game), "700|3");

  Opened onA;
  open(a, onA);
  ASSERT_TRUE(a.wait([&] { return onA.status.has_value(); }));
  // b's choice was settled on the server, so a sees no conflict and gets "700|3", although its own
  // "900|2" was the version dropped.
  EXPECT_EQ(onA.conflicts, 0);
  EXPECT_EQ(read(a, onA.game), "700|3");
}

TEST_P(NetworkServicesTest, TwoPlayersScoresRankOnOneBoard) {
  NetworkDevice ann(server->url(), "Ann"), bob(server->url(), "Bob");
  ASSERT_TRUE(ann.signIn());
  ASSERT_TRUE(bob.signIn());
  std::optional<bool> r1, r2, r3;
  ann->reportScore(520, "highscore", [&](bool ok) { r1 = ok; });
  bob->reportScore(880, "highscore", [&](bool ok) { r2 = ok; });
  // This is 2147483648, one more than the largest 32-bit int. The operand is 64 bits wide so that
  // the shift itself does not overflow.
  ann->reportScore(std::int64_t{1} << 31, "highscore", [&](bool ok) { r3 = ok; });
  ASSERT_TRUE(ann.wait([&] { return r1 && r3; }));
  // A client's replies come only from its own pump, so bob needs a wait of his own.
  ASSERT_TRUE(bob.wait([&] { return r2.has_value(); }));
  EXPECT_TRUE(*r1);
  EXPECT_TRUE(*r2);
  EXPECT_FALSE(*r3);  // outside the 32-bit range the game's scores come from

  std::optional<LeaderboardScores> scores;
  ann->loadScores("highscore", 10, [&](RequestStatus s, const LeaderboardScores& l) {
    EXPECT_EQ(s, RequestStatus::Success);
    scores = l;
  });
  ASSERT_TRUE(ann.wait([&] { return scores.has_value(); }));
  // Had the refused score been stored, ann would lead. Instead bob's 880 comes first and ann's 520
  // second.
  ASSERT_EQ(scores->top.size(), 2u);
  EXPECT_EQ(scores->top[0].playerName, "Bob");
  EXPECT_EQ(scores->top[0].score, 880);
  EXPECT_EQ(scores->top[1].rank, 2);
  ASSERT_TRUE(scores->playerEntry.has_value());
  EXPECT_EQ(scores->playerEntry->score, 520);
}

TEST_P(NetworkServicesTest, AchievementsUnlockAndMoveOnlyForwards) {
  NetworkDevice ann(server->url(), "Ann");
  ASSERT_TRUE(ann.signIn());
  int replies = 0;
  auto count = [&](bool ok) {
    EXPECT_TRUE(ok);
    ++replies;
  };
  ann->reportAchievementProgress("first_blood", 100.0, count);
  ann->reportAchievementProgress("exterminator", 50.0, count);
  // Waiting here puts the 50% in place before the lower 10% is sent; otherwise the test would not
  // show that progress never drops.
  ASSERT_TRUE(ann.wait([&] { return replies == 2; }));
  ann->reportAchievementProgress("exterminator", 10.0, count);  // never backwards
  ann->incrementAchievement("exterminator", 5, count);
  ASSERT_TRUE(ann.wait([&] { return replies == 4; }));
  std::vector<AchievementInfo> list;
  ann->loadAchievements([&](RequestStatus, const std::vector<AchievementInfo>& l) { list = l; });
  // An empty list stands for "no reply yet", which works because the client is set up with two
  // achievements.
  ASSERT_TRUE(ann.wait([&] { return !list.empty(); }));
  EXPECT_EQ(list[0].state, AchievementState::Unlocked);
  // 50% of 50 steps is 25, the 10% is ignored, and 5 more make 30. That is short of 50, so the
  // achievement stays locked.
  EXPECT_EQ(list[1].currentSteps, 30);
  EXPECT_EQ(list[1].state, AchievementState::Locked);
}

TEST_P(NetworkServicesTest, ASecretTheServerDoesNotKnowSignsInAsANewPlayer) {
  NetworkDevice device(server->url(), "Ann");
  // As long as a real secret, so the case is about a value the server does not know, not one of
  // the wrong size.
  device.settings.setString(deviceSecretKey(server->url()), std::string(64, 'f'));
  ASSERT_TRUE(device.signIn());
  // The unknown value must be replaced in the settings, or the next run would present it again.
  EXPECT_NE(device.settings.getString(deviceSecretKey(server->url())), std::string(64, 'f'));
  EXPECT_TRUE(device.log.contains("does not know this device's secret"));
}

// The parameter becomes the end of the test name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, NetworkServicesTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(NetworkServicesOffline, NoServerLeavesThePlayerSignedOutAndEveryRequestFailsInALaterFrame) {
  NetworkDevice device("http://127.0.0.1:" + std::to_string(freeLoopbackPort()), "Ann");
  // signIn also expects a reply in time, so this is an answered failure and not a timeout.
  EXPECT_FALSE(device.signIn());
  EXPECT_FALSE(device->isSignedIn());
  EXPECT_TRUE(device.log.contains("playing with local data"));
  std::optional<bool> reported;
  device->reportScore(100, "highscore", [&](bool ok) { reported = ok; });
  Opened o;
  open(device, o);
  EXPECT_FALSE(reported.has_value());
  ASSERT_TRUE(device.wait([&] { return reported && o.status; }));
  EXPECT_FALSE(*reported);
  // The failed sign-in left the client signed out, and that is what the open reports.
  EXPECT_EQ(*o.status, RequestStatus::AuthenticationError);
}

TEST(NetworkServicesOffline, AnAddressThatIsNotAServerIsLoggedAndFails) {
  // A scheme with no host after it.
  NetworkDevice device("http://", "Ann");
  EXPECT_FALSE(device.signIn());
  EXPECT_TRUE(device.log.contains("is not a server address"));
}

}  // namespace
}  // namespace sky::testing
