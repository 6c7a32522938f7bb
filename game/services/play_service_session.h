// The working part of PlayService: the saved-progress record, its sync with the cloud saved
// game, sign-in and the thin service operations. It is a plain object rather than the scene
// component because it must outlive the main menu: SubmitManager in the level still reaches
// the last started PlayService (PlayService::Instance) after the menu scene has gone. The
// labels it updates are Ref handles that read as empty once their scene is gone.
//
// Every operation runs on the main thread; the game-services client calls back in a later
// frame through weak references, so a session that has been replaced simply drops them.
//
// Index: start-up and sign-in; local record; cloud load and merge; conflicts; saving.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/services/game_services.h"

namespace sky {

class Log;
class SettingsStore;

class PlayServiceSession : public std::enable_shared_from_this<PlayServiceSession> {
 public:
  static constexpr const char* SAVE_GAME = "SaveGame";  // saved-game name and settings key
  static constexpr const char* IS_FIRST_TIME = "IsFirstTime";
  // Where an unreadable local record is kept before anything can overwrite it.
  static constexpr const char* UNREADABLE_SAVE_GAME = "SaveGame.unreadable";
  static constexpr int HIGH_SCORE = 0;  // field positions in the record
  static constexpr int UNLOCK_LEVELS = 1;

  // `settings` null: a store in memory for this run (logged as an error). `services` null:
  // no client at all; progress stays on this device and nothing is reported.
  static std::shared_ptr<PlayServiceSession> create(SettingsStore* settings, GameServices* services,
                                                    Log& log);
  PlayServiceSession(const PlayServiceSession&) = delete;
  PlayServiceSession& operator=(const PlayServiceSession&) = delete;

  void setLabels(Ref<GameObject> highScoreText, Ref<GameObject> unlockLevelsText);

  // ---- start-up and sign-in ----
  // The first-run steps after Instance is set: settings keys, LoadLocal, client
  // configuration, initialise, activate, SignIn.
  void Start();
  void SignIn();

  // ---- the local record ----
  void LoadLocal();
  // Reads a record into CloudVariables; false when it stopped at an unreadable field.
  bool StringToGameData(const std::string& localData);
  void SaveLocal();
  std::string GameDataToString();
  void UpdateTexts();

  // ---- the cloud record ----
  void LoadData();  // called by the sign-in callback
  void SaveData();  // SubmitManager at a new high score; a later merge when the device is ahead
  void OnSavedGameOpened(RequestStatus status, const SavedGame& game);
  void ResolveConflict(const ConflictResolver& resolver, const SavedGame& original,
                       const std::optional<Bytes>& originalData, const SavedGame& unmerged,
                       const std::optional<Bytes>& unmergedData);
  void LoadGame(const SavedGame& game);
  void OnSavedGameDataRead(RequestStatus status, const Bytes& savedData);
  // The merge; false when it stopped at an unreadable field.
  bool StringToGameData(const std::string& cloudData, const std::string& localData);
  void SaveGame(const SavedGame& game);
  void OnSavedGameDataWritten(RequestStatus status, const SavedGame& game);

  // ---- reports and screens ----
  void AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score);
  void UnlockAchievement(const std::string& id);
  void IncrementAchievement(const std::string& id, int stepsToIncrement);
  void ShowAchievementsUI();
  void ShowLeaderboardsUI();

  bool isSaving() const { return isSaving_; }
  bool isCloudDataLoaded() const { return isCloudDataLoaded_; }
  SettingsStore& settings() { return settings_; }
  GameServices* services() const { return services_; }

 private:
  PlayServiceSession(SettingsStore& settings, std::unique_ptr<SettingsStore> owned,
                     GameServices* services, Log& log);
  void openSaveGame();
  // Field `index` of `record` as a number; logs and returns nullopt when it is not one.
  std::optional<std::int32_t> parseField(const std::string& record, int index,
                                         const std::string& field);
  void finishMerge(const std::string& hs, const std::string& ul);

  std::unique_ptr<SettingsStore> ownedSettings_;  // only when none was provided
  SettingsStore& settings_;
  GameServices* services_;
  Log& log_;
  Ref<GameObject> highScoreText_;
  Ref<GameObject> unlockLevelsText_;
  bool isSaving_ = false;
  bool isCloudDataLoaded_ = false;
};

}  // namespace sky
