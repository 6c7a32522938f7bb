/*
 * Keeps the high score and the unlocked-level count in step between memory (CloudVariables), the
 * settings store and a cloud saved game. Start loads the local record and signs in; the reply runs
 * through LoadData, openSaveGame, OnSavedGameOpened and LoadGame to the merge. Saving goes through
 * the same open but ends in SaveGame, with `isSaving_` telling the two apart. `isCloudDataLoaded_`
 * keeps SaveData to the local store until cloud data has been merged. A record is text with the
 * score first, such as "900|5".
 */
#include "game/services/play_service_session.h"

#include "engine/core/fields_io.h"
#include "engine/core/log.h"
#include "engine/storage/database.h"
#include "engine/storage/settings_store.h"
#include "game/services/cloud_variables.h"
#include "game/services/gpgs_ids.h"
#include "game/services/progress_record.h"

namespace sky {

namespace {

// Field `index` of a split record, or "0" when the record is shorter.
std::string fieldOr0(const std::vector<std::string>& fields, int index) {
  // Lets a record with the score alone, such as the initial "0", be read as having no unlocked
  // levels.
  return static_cast<int>(fields.size()) > index ? fields[index] : "0";
}

// A label is any object with a component that describes a "text" field.
void showOnLabel(const Ref<GameObject>& label, const std::string& text, Log& log) {
  GameObject* object = label.get();
  if (!object) return;
  // Tries the components in order and stops at the first live one that takes the text; writeField
  // gives back an empty error when the write worked. The warning below is reached only when none
  // did.
  for (const auto& c : object->components())
    if (!c->isDestroyed() && writeField(*c, "text", Json(text), nullptr).empty()) return;
  log.warning("PlayService: label \"" + object->name() + "\" has no text to show " + text);
}

}  // namespace

std::shared_ptr<PlayServiceSession> PlayServiceSession::create(SettingsStore* settings,
                                                               GameServices* services, Log& log) {
  std::unique_ptr<SettingsStore> owned;
  if (!settings) {
    log.error("PlayService: no settings store was provided; progress is kept in memory only");
    owned = std::make_unique<SettingsStore>(Database::kInMemoryPath, log);
    settings = owned.get();
  }
  // The session has to be held by a shared_ptr from the start, because its callbacks are built on
  // weak_from_this().
  return std::shared_ptr<PlayServiceSession>(
      new PlayServiceSession(*settings, std::move(owned), services, log));
}

PlayServiceSession::PlayServiceSession(SettingsStore& settings,
                                       std::unique_ptr<SettingsStore> owned, GameServices* services,
                                       Log& log)
    : ownedSettings_(std::move(owned)), settings_(settings), services_(services), log_(log) {}

void PlayServiceSession::setLabels(Ref<GameObject> highScoreText,
                                   Ref<GameObject> unlockLevelsText) {
  highScoreText_ = std::move(highScoreText);
  unlockLevelsText_ = std::move(unlockLevelsText);
}

std::optional<std::int32_t> PlayServiceSession::parseField(const std::string& record, int index,
                                                           const std::string& field) {
  // The one place where a bad field is logged. Callers chain their calls so that the first failure
  // skips the remaining fields, giving one error per bad record.
  std::optional<std::int32_t> value = parseProgressField(field);
  if (!value)
    log_.error("PlayService: progress record \"" + record + "\": field " + std::to_string(index) +
               " (\"" + field + "\") is not a signed 32-bit decimal integer; stopped there");
  return value;
}

// ---- start-up and sign-in ------------------------------------------------------------------

void PlayServiceSession::Start() {
  // Defaults are written only for missing keys, so an existing record survives. The first-time
  // flag of 1 makes the next merge take the larger value of each field.
  if (!settings_.hasKey(SAVE_GAME)) settings_.setString(SAVE_GAME, "0");
  if (!settings_.hasKey(IS_FIRST_TIME)) settings_.setInt(IS_FIRST_TIME, 1);
  // Local progress is loaded before the client is touched, so the values and labels are filled in
  // even with no client or a sign-in that never answers.
  LoadLocal();
  if (!services_) {
    log_.warning("PlayService: no game-services client; progress stays on this device");
    return;
  }
  GameServicesConfig config;
  config.enableSavedGames = true;
  services_->initialize(config);
  services_->activate();
  SignIn();
}

void PlayServiceSession::SignIn() {
  // The callback below holds a weak reference, so a pending reply neither keeps the session alive
  // nor reaches into one that is gone. The saved-game callbacks do the same.
  if (!services_) return;
  // Whatever the outcome, LoadData looks at the signed-in state itself.
  services_->authenticate([weak = weak_from_this()](bool) {
    if (auto self = weak.lock()) self->LoadData();
  });
}

// ---- the local record ----------------------------------------------------------------------

void PlayServiceSession::LoadLocal() {
  std::string localData = settings_.getString(SAVE_GAME, "");
  // An empty record counts as no progress. It must not reach the split as it is, since the score
  // field is then read without a size check.
  if (localData.empty()) localData = "0";
  if (StringToGameData(localData)) return;
  // Keep the unreadable text: a later save writes the values in memory over "SaveGame".
  if (!settings_.hasKey(UNREADABLE_SAVE_GAME)) {
    // The key is written once: a second unreadable record does not replace the first one kept.
    settings_.setString(UNREADABLE_SAVE_GAME, localData);
    log_.error(std::string("PlayService: the unreadable record is kept under \"") +
               UNREADABLE_SAVE_GAME + "\"");
  }
}

bool PlayServiceSession::StringToGameData(const std::string& localData) {
  std::vector<std::string> fields = splitProgressRecord(localData);
  std::string count = fieldOr0(fields, UNLOCK_LEVELS);
  // Fields take effect in order. "500|7" sets 500 and 7 and refreshes the labels; "500|x" sets the
  // score, then logs the bad field and returns false with the level count and labels untouched.
  auto highscore = parseField(localData, HIGH_SCORE, fields[HIGH_SCORE]);
  if (!highscore) return false;
  CloudVariables::Highscore = *highscore;
  auto levels = parseField(localData, UNLOCK_LEVELS, count);
  if (!levels) return false;
  CloudVariables::UnlockLevels = *levels;
  log_.info("LoadLocal:   " + localData +
            "   details:  dataLocal.lenght:  " + std::to_string(fields.size()));
  UpdateTexts();
  return true;
}

void PlayServiceSession::SaveLocal() { settings_.setString(SAVE_GAME, GameDataToString()); }

std::string PlayServiceSession::GameDataToString() {
  std::string record = buildProgressRecord(CloudVariables::Highscore, CloudVariables::UnlockLevels);
  log_.info("SaveGame and SaveLocal:   " + record);
  return record;
}

void PlayServiceSession::UpdateTexts() {
  showOnLabel(highScoreText_, std::to_string(CloudVariables::Highscore), log_);
  showOnLabel(unlockLevelsText_,
              "Unlock Levels Test:   " + std::to_string(CloudVariables::UnlockLevels), log_);
}

// ---- the cloud record ----------------------------------------------------------------------

void PlayServiceSession::openSaveGame() {
  // Reading and writing both start with this open, and the reply does not say which was meant:
  // callers set `isSaving_` first. If the client finds two versions, ResolveConflict picks one.
  std::weak_ptr<PlayServiceSession> weak = weak_from_this();
  services_->openSavedGame(
      SAVE_GAME, DataSource::ReadCacheOrNetwork, /*prefetchConflictData=*/true,
      [weak](const ConflictResolver& resolver, const SavedGame& original,
             const std::optional<Bytes>& originalData, const SavedGame& unmerged,
             const std::optional<Bytes>& unmergedData) {
        if (auto self = weak.lock())
          self->ResolveConflict(resolver, original, originalData, unmerged, unmergedData);
      },
      [weak](RequestStatus status, const SavedGame& game) {
        if (auto self = weak.lock()) self->OnSavedGameOpened(status, game);
      });
}

void PlayServiceSession::LoadData() {
  // Reached after every sign-in reply, successful or not, so being signed out is an ordinary case
  // here and falls back to the device's record.
  if (!services_ || !services_->isSignedIn()) {
    log_.info("We're not authenticated");
    LoadLocal();
    return;
  }
  log_.info("We are authenticated.   Checking SAVE_GAME content:   " +
            settings_.getString(SAVE_GAME, ""));
  // Must be cleared before the open, or a flag left from an earlier save would send the reply to
  // SaveGame and write the cloud instead of reading it.
  isSaving_ = false;
  openSaveGame();
}

void PlayServiceSession::SaveData() {
  // Before the cloud record has been merged in this run, a cloud write could replace progress
  // nobody has looked at, so the values go to the local store alone.
  if (isCloudDataLoaded_ && services_ && services_->isSignedIn()) {
    isSaving_ = true;
    openSaveGame();
    return;
  }
  SaveLocal();
}

void PlayServiceSession::OnSavedGameOpened(RequestStatus status, const SavedGame& game) {
  log_.info("OnSavedGameOpened     status:  " + std::string(statusName(status)) +
            "   game:  " + toString(game));
  // Four outcomes from two flags: an opened game is written or read according to `isSaving_`, and
  // a failed open does the same with the local record, so a save is not lost when the cloud is out
  // of reach.
  if (status == RequestStatus::Success) {
    log_.info("CONTECTED TO THE CLOUD");
    if (isSaving_)
      SaveGame(game);
    else
      LoadGame(game);
  } else {
    log_.warning("NOOO CONECTED TO THE CLOUD");
    if (isSaving_)
      SaveLocal();
    else
      LoadLocal();
  }
}

void PlayServiceSession::LoadGame(const SavedGame& game) {
  services_->readSavedGame(game, [weak = weak_from_this()](RequestStatus status, const Bytes& d) {
    if (auto self = weak.lock()) self->OnSavedGameDataRead(status, d);
  });
}

void PlayServiceSession::OnSavedGameDataRead(RequestStatus status, const Bytes& savedData) {
  if (status != RequestStatus::Success) return;  // the cloud stays unread for this run
  // No bytes means a saved game that has never been written, which merges as zero progress.
  std::string cloud = savedData.empty() ? "0" : decodeProgressRecord(savedData);
  std::string local = settings_.getString(SAVE_GAME, "");
  log_.info("Compare cloud and local data:     cloud:  " + cloud + "    local:   " + local);
  // The decoded text and the stored one can each be empty too; the merge reads the score field of
  // both directly, so each needs at least "0".
  if (cloud.empty()) cloud = "0";
  if (local.empty()) local = "0";
  StringToGameData(cloud, local);
}

bool PlayServiceSession::StringToGameData(const std::string& cloudData,
                                          const std::string& localData) {
  std::vector<std::string> cloud = splitProgressRecord(cloudData);
  std::vector<std::string> local = splitProgressRecord(localData);
  const std::string cloudHS = cloud[HIGH_SCORE], localHS = local[HIGH_SCORE];
  const std::string cloudUL = fieldOr0(cloud, UNLOCK_LEVELS),
                    localUL = fieldOr0(local, UNLOCK_LEVELS);

  // The flag separates the two kinds of merge. It is 1 until the first merge on this device and 0
  // from then on.
  if (settings_.getInt(IS_FIRST_TIME, 0) == 1) {
    // The first merge on this device takes the larger of each field; the cloud is not written.
    settings_.setInt(IS_FIRST_TIME, 0);
    auto cHS = parseField(cloudData, HIGH_SCORE, cloudHS);
    auto lHS = cHS ? parseField(localData, HIGH_SCORE, localHS) : std::nullopt;
    if (!lHS) return false;
    // Each field is chosen by itself, the local text winning a tie. Cloud "900|2" and local
    // "400|5" give "900|5", which is in neither record.
    const std::string hs = *cHS > *lHS ? cloudHS : localHS;
    auto cUL = parseField(cloudData, UNLOCK_LEVELS, cloudUL);
    auto lUL = cUL ? parseField(localData, UNLOCK_LEVELS, localUL) : std::nullopt;
    if (!lUL) return false;
    const std::string ul = *cUL > *lUL ? cloudUL : localUL;
    // The store is written only if the merge changed something; when the local record already
    // holds both larger values it stays as it is.
    if (hs != localHS || ul != localUL) {
      std::string record = hs + "|" + ul;
      settings_.setString(SAVE_GAME, record);
      log_.info("LoadGame:   " + record);
    }
    finishMerge(hs, ul);
    return true;
  }

  // Later merges: the device wins a field it is ahead in, the cloud wins otherwise.
  std::string h = localHS;
  // Both sides of a field are parsed before they are compared, and a bad one ends the merge before
  // `isCloudDataLoaded_` is set or the local record written.
  auto lHS = parseField(localData, HIGH_SCORE, localHS);
  auto cHS = lHS ? parseField(cloudData, HIGH_SCORE, cloudHS) : std::nullopt;
  if (!cHS) return false;
  if (*lHS > *cHS) {
    CloudVariables::Highscore = *lHS;
    // The leaderboard hears of the score here because the device is ahead of the cloud: local 900
    // against cloud 400 reports 900.
    AddScoreToLeaderboard(GPGSIds::leaderboard_highscore, CloudVariables::Highscore);
    // A marker, not a value: it can equal no number that parsed, so the comparison further down
    // sees that the device is ahead. It also appears in the log line.
    h = "keeping Local";
  }
  std::string u = localUL;
  auto lUL = parseField(localData, UNLOCK_LEVELS, localUL);
  auto cUL = lUL ? parseField(cloudData, UNLOCK_LEVELS, cloudUL) : std::nullopt;
  if (!cUL) return false;
  if (*lUL > *cUL) {
    CloudVariables::UnlockLevels = *lUL;
    u = "keeping Local";
  }
  if (h != localHS || u != localUL) {
    // Has to come before SaveData, which would otherwise take the local-only path and leave the
    // cloud behind.
    isCloudDataLoaded_ = true;
    log_.info("saving the updated CloudVariables to the cloud:   new_highScore:  " + h +
              "   new_unlockLevels   :" + u);
    // Opens the saved game a second time, now for writing; SaveGame then builds the record from
    // CloudVariables.
    SaveData();
    return true;
  }
  // Reached when the device is ahead in neither field, so the cloud's record is taken whole: local
  // "400|2" and cloud "900|5" store "900|5".
  settings_.setString(SAVE_GAME, cloudHS + "|" + cloudUL);
  finishMerge(cloudHS, cloudUL);
  return true;
}

// Both texts were parsed by the merge before it got here.
void PlayServiceSession::finishMerge(const std::string& hs, const std::string& ul) {
  CloudVariables::Highscore = *parseProgressField(hs);
  CloudVariables::UnlockLevels = *parseProgressField(ul);
  // From here on SaveData may write to the cloud, since what it holds is now part of the values in
  // memory.
  isCloudDataLoaded_ = true;
  log_.info("LoadGame:   " + hs + ":" + ul);
  UpdateTexts();
}

// ---- conflicts -----------------------------------------------------------------------------

void PlayServiceSession::ResolveConflict(const ConflictResolver& resolver,
                                         const SavedGame& original,
                                         const std::optional<Bytes>& originalData,
                                         const SavedGame& unmerged,
                                         const std::optional<Bytes>& unmergedData) {
  // With data on one side only there is nothing to compare, so that side is kept. When both are
  // missing, both read as "0" below and the original is chosen.
  if (!originalData && unmergedData) return resolver.chooseVersion(unmerged);
  if (!unmergedData && originalData) return resolver.chooseVersion(original);

  auto text = [](const std::optional<Bytes>& data) {
    std::string t = data ? decodeProgressRecord(*data) : "0";
    return t.empty() ? std::string("0") : t;
  };
  const std::string o = text(originalData), u = text(unmergedData);
  std::vector<std::string> of = splitProgressRecord(o), uf = splitProgressRecord(u);
  // Each parse depends on the one before, so `uUL` holds a value only if all four fields were
  // readable.
  auto oHS = parseField(o, HIGH_SCORE, of[HIGH_SCORE]);
  auto oUL = oHS ? parseField(o, UNLOCK_LEVELS, fieldOr0(of, UNLOCK_LEVELS)) : std::nullopt;
  auto uHS = oUL ? parseField(u, HIGH_SCORE, uf[HIGH_SCORE]) : std::nullopt;
  auto uUL = uHS ? parseField(u, UNLOCK_LEVELS, fieldOr0(uf, UNLOCK_LEVELS)) : std::nullopt;
  if (!uUL) return;  // no choice: the conflict stays for a later open

  // One whole version is chosen; fields are not mixed. Levels decide before the score, so "400|5"
  // beats "900|2", and the score counts only when the levels are equal.
  if (*oUL != *uUL) return resolver.chooseVersion(*oUL > *uUL ? original : unmerged);
  if (*oHS != *uHS) return resolver.chooseVersion(*oHS > *uHS ? original : unmerged);
  resolver.chooseVersion(original);
}

// ---- saving --------------------------------------------------------------------------------

void PlayServiceSession::SaveGame(const SavedGame& game) {
  std::string record = GameDataToString();
  // If the commit fails or its reply never comes, the progress is already on the device, and a
  // later merge can find it ahead of the cloud.
  settings_.setString(SAVE_GAME, record);  // the local copy first
  services_->commitUpdate(game, SavedGameMetadataUpdate{}, encodeProgressRecord(record),
                          [weak = weak_from_this()](RequestStatus status, const SavedGame& g) {
                            if (auto self = weak.lock()) self->OnSavedGameDataWritten(status, g);
                          });
}

// Nothing is left to do for either outcome, because SaveGame stored the local copy before the
// commit.
void PlayServiceSession::OnSavedGameDataWritten(RequestStatus, const SavedGame&) {}

// ---- reports and screens -------------------------------------------------------------------

void PlayServiceSession::AddScoreToLeaderboard(const std::string& leaderboardId,
                                               std::int64_t score) {
  // Without a client the score is dropped here and not queued; the other reports and the screen
  // requests below behave the same way.
  if (!services_) return;
  // The log outlives every session (it is the engine's), so the reply may still write to it.
  services_->reportScore(score, leaderboardId, [log = &log_](bool success) {
    if (success)
      log->info("Posted new score to leaderBoard");
    else
      log->warning("Unable to post new score to leaderBoard");
  });
}

void PlayServiceSession::UnlockAchievement(const std::string& id) {
  if (services_) services_->reportAchievementProgress(id, 100.0, nullptr);
}

void PlayServiceSession::IncrementAchievement(const std::string& id, int stepsToIncrement) {
  if (services_) services_->incrementAchievement(id, stepsToIncrement, nullptr);
}

void PlayServiceSession::ShowAchievementsUI() {
  // Only passes the request to the client; it draws nothing and returns no result.
  if (services_) services_->showAchievements();
}

void PlayServiceSession::ShowLeaderboardsUI() {
  if (services_) services_->showLeaderboards();
}

}  // namespace sky
