// The game's saved progress against a real skyswat-services server: two devices of one
// player commit on the same version, and the next start of the game resolves the conflict
// by unlocked levels and merges the winner.
#include "game/services/cloud_variables.h"
#include "game/services/play_service_session.h"
#include "tests/engine/services/network_fixture.h"

namespace sky::testing {
namespace {

SavedGame openSaveGame(NetworkDevice& d) {
  std::optional<SavedGame> opened;
  d->openSavedGame(
      "SaveGame", DataSource::ReadCacheOrNetwork, true,
      [](const ConflictResolver& r, const SavedGame& o, const std::optional<Bytes>&,
         const SavedGame&, const std::optional<Bytes>&) { r.chooseVersion(o); },
      [&](RequestStatus, const SavedGame& g) { opened = g; });
  EXPECT_TRUE(d.wait([&] { return opened.has_value(); }));
  return opened.value_or(SavedGame{});
}

void commit(NetworkDevice& d, const SavedGame& game, const std::string& record) {
  std::optional<RequestStatus> status;
  d->commitUpdate(game, {}, asBytes(record),
                  [&](RequestStatus s, const SavedGame&) { status = s; });
  ASSERT_TRUE(d.wait([&] { return status.has_value(); }));
  EXPECT_EQ(*status, RequestStatus::Success);
}

TEST(NetworkPlayService, TwoDevicesConflictAndTheNextStartKeepsTheVersionWithMoreLevels) {
  TempFolder temp;
  ServicesProcess server("sqlite:" + temp.file("services.db"), temp.file("server.log"));
  ASSERT_TRUE(server.start());
  NetworkDevice a(server.url(), "Ann"), b(server.url(), "Ann");
  ASSERT_TRUE(a.signIn());
  b.settings.setString(deviceSecretKey(server.url()),
                       a.settings.getString(deviceSecretKey(server.url())));
  ASSERT_TRUE(b.signIn());
  const SavedGame onA = openSaveGame(a), onB = openSaveGame(b);
  commit(a, onA, "900|2");
  commit(b, onB, "700|3");  // on the same version: the server keeps it as a conflict

  // Device B starts the game again; it has merged before, and its record is 700|3.
  b.settings.setString(PlayServiceSession::SAVE_GAME, "700|3");
  b.settings.setInt(PlayServiceSession::IS_FIRST_TIME, 0);
  CloudVariables::Highscore = 0;
  CloudVariables::UnlockLevels = 0;
  auto session = PlayServiceSession::create(&b.settings, b.services.get(), b.log);
  session->Start();
  ASSERT_TRUE(b.wait([&] { return session->isCloudDataLoaded(); })) << "the merge did not finish";
  EXPECT_TRUE(b.log.contains("CONTECTED TO THE CLOUD"));
  EXPECT_EQ(CloudVariables::UnlockLevels, 3);
  EXPECT_EQ(CloudVariables::Highscore, 700);

  // The conflict is gone on the server, and device A now reads the winner.
  std::optional<std::string> data;
  a->readSavedGame(openSaveGame(a),
                   [&](RequestStatus, const Bytes& bytes) { data = asText(bytes); });
  ASSERT_TRUE(a.wait([&] { return data.has_value(); }));
  EXPECT_EQ(*data, "700|3");
}

}  // namespace
}  // namespace sky::testing
