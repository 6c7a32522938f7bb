// Fuzzes the progress-record reader, the cloud merge and the conflict choice with arbitrary
// local and cloud texts. Input: one flag byte (bit 0: this is the device's first merge), then
// the local record, a newline, the cloud record.
//
// Checked on every input, besides "no crash, no sanitizer report":
//   - loading the local record never changes what is stored under "SaveGame";
//   - a merge that stops at an unreadable field leaves "SaveGame" as it was;
//   - after a merge that finishes, the stored record is readable (empty counts as "0");
//   - a record built from the values in memory reads back to the same values;
//   - the conflict resolver is told at most one version, and only one of the two.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/database.h"
#include "engine/storage/settings_store.h"
#include "game/services/cloud_variables.h"
#include "game/services/play_service_session.h"
#include "game/services/progress_record.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// As the game reads it: a missing or empty record counts as "0".
bool readable(const std::string& record) {
  auto fields = sky::splitProgressRecord(record.empty() ? "0" : record);
  return sky::parseProgressField(fields[0]) &&
         (fields.size() < 2 || sky::parseProgressField(fields[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool firstMerge = data[0] & 1;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t newline = rest.find('\n');
  std::string local = rest.substr(0, newline);
  std::string cloud = newline == std::string::npos ? "" : rest.substr(newline + 1);

  static sky::Log log;
  static sky::SettingsStore settings(sky::Database::kInMemoryPath, log);
  log.clear();
  settings.deleteKey(sky::PlayServiceSession::UNREADABLE_SAVE_GAME);
  auto session = sky::PlayServiceSession::create(&settings, nullptr, log);
  sky::CloudVariables::Highscore = 0;
  sky::CloudVariables::UnlockLevels = 0;

  settings.setString(sky::PlayServiceSession::SAVE_GAME, local);
  settings.setInt(sky::PlayServiceSession::IS_FIRST_TIME, firstMerge ? 1 : 0);
  session->LoadLocal();
  check(settings.getString(sky::PlayServiceSession::SAVE_GAME) == local);

  // The merge, as the read of the cloud saved game delivers it.
  std::string before = settings.getString(sky::PlayServiceSession::SAVE_GAME);
  sky::Bytes cloudBytes(cloud.begin(), cloud.end());
  session->OnSavedGameDataRead(sky::RequestStatus::Success, cloudBytes);
  std::string after = settings.getString(sky::PlayServiceSession::SAVE_GAME);
  if (session->isCloudDataLoaded())
    check(readable(after));
  else
    check(after == before);

  // Whatever is in memory now writes and reads back unchanged.
  std::int64_t highscore = sky::CloudVariables::Highscore;
  std::int32_t levels = sky::CloudVariables::UnlockLevels;
  std::string record = session->GameDataToString();
  check(session->StringToGameData(record));
  check(sky::CloudVariables::Highscore == highscore && sky::CloudVariables::UnlockLevels == levels);

  // The conflict choice between the two texts as cloud versions.
  sky::SavedGame original{"SaveGame", "", 1}, unmerged{"SaveGame", "", 2};
  int choices = 0;
  sky::ConflictResolver resolver([&](const sky::SavedGame& chosen) {
    ++choices;
    check(chosen.version == 1 || chosen.version == 2);
  });
  sky::Bytes localBytes(local.begin(), local.end());
  session->ResolveConflict(resolver, original, localBytes, unmerged, cloudBytes);
  check(choices <= 1);
  return 0;
}
