// The game-services client: player sign-in, leaderboards, achievements and cloud saved
// games. The game talks only to this interface; the embedded backend (a local SQLite store,
// the default) implements it, and a networked backend can implement it the same way.
//
// Timing. Everything runs on the main thread. No request ever calls its callback from inside
// the requesting call: the client queues the reply and delivers it from pump(), which the
// frame loop calls once per frame at the very start of the frame (GameServicesPump does this
// as an engine system, before input and UI dispatch). A reply to a request made during frame N
// is delivered in frame N+1 at the earliest, later when the backend is slow. A request made
// from inside a callback is likewise answered in a later frame, never in the same pump.
// Callbacks therefore must not capture anything that can be gone by then without a way to
// tell (capture a Ref<> or a weak token).
//
// Index: data types, ConflictResolver, GameServices.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

using Bytes = std::vector<std::uint8_t>;

// The outcome of a saved-game request or a data query.
enum class RequestStatus {
  Success,
  TimeoutError,
  InternalError,
  AuthenticationError,
  BadInputError
};
// "Success", "TimeoutError", "InternalError", "AuthenticationError", "BadInputError".
std::string_view statusName(RequestStatus status);
// Accepts the names above and the short forms "success", "timeout", "internal",
// "authentication", "bad-input" (any letter case); nullopt for anything else.
std::optional<RequestStatus> parseStatus(std::string_view text);

// Set once, before activate(). Everything the game does not set stays at the client's
// defaults; saved games must be enabled for the saved-game requests to work.
struct GameServicesConfig {
  bool enableSavedGames = false;
};

// Where an open reads from. The embedded backend has no cache and treats both alike.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };

// One version of a saved game. `handle` is non-zero only in the saved game an open callback
// hands out: that one can be read and committed (once). Versions shown in a conflict and
// the result of a commit are not open.
struct SavedGame {
  std::string name;
  std::string description;
  std::int64_t version = 0;       // 0: nothing committed yet
  std::int64_t playedTimeMs = 0;  // milliseconds
  std::uint64_t handle = 0;
  bool isOpen() const { return handle != 0; }
};
// For logs: "\"SaveGame\" version 3 (open)", or "(none)" for an empty SavedGame.
std::string toString(const SavedGame& game);

// What a commit changes besides the data; an empty update changes nothing.
struct SavedGameMetadataUpdate {
  std::optional<std::string> description;
  std::optional<std::int64_t> playedTimeMs;
};

// Handed to the conflict callback: chooseVersion keeps one of the two versions (pass one of
// the SavedGames the callback received) and drops the other; the open then goes on in a
// later frame (another conflict callback, or the open callback). Copyable. Only the first
// choice counts; a choice after the client is gone does nothing.
class ConflictResolver {
 public:
  using Choose = std::function<void(const SavedGame& chosen)>;
  ConflictResolver() = default;
  explicit ConflictResolver(Choose choose) : choose_(std::move(choose)) {}
  void chooseVersion(const SavedGame& chosen) const {
    if (choose_) choose_(chosen);
  }

 private:
  Choose choose_;
};

struct LeaderboardEntry {
  int rank = 0;  // 1 = best; equal scores share a rank (1, 2, 2, 4)
  std::string playerId;
  std::string playerName;
  std::int64_t score = 0;  // the player's best on this leaderboard
};

struct LeaderboardScores {
  std::string leaderboardId;
  std::vector<LeaderboardEntry> top;            // best first
  std::optional<LeaderboardEntry> playerEntry;  // the signed-in player's best, wherever ranked
};

enum class AchievementState { Locked, Unlocked };

struct AchievementInfo {
  std::string id;
  std::string name;
  AchievementState state = AchievementState::Locked;
  int currentSteps = 0;
  int totalSteps = 0;  // 0: a standard achievement (no steps)
};

// A screen the client asked to be shown; the UI layer draws it as an overlay.
enum class ServicesScreen { Achievements, Leaderboards };

using SignInCallback = std::function<void(bool success)>;
using ReportCallback = std::function<void(bool success)>;
using ConflictCallback =
    std::function<void(const ConflictResolver& resolver, const SavedGame& original,
                       const std::optional<Bytes>& originalData, const SavedGame& unmerged,
                       const std::optional<Bytes>& unmergedData)>;
using OpenCallback = std::function<void(RequestStatus status, const SavedGame& game)>;
using ReadCallback = std::function<void(RequestStatus status, const Bytes& data)>;
using CommitCallback = std::function<void(RequestStatus status, const SavedGame& committed)>;
using ScoresCallback = std::function<void(RequestStatus status, const LeaderboardScores& scores)>;
using AchievementsCallback =
    std::function<void(RequestStatus status, const std::vector<AchievementInfo>& achievements)>;

class GameServices {
 public:
  virtual ~GameServices() = default;

  // ---- start-up, in this order ----
  virtual void initialize(const GameServicesConfig& config) = 0;
  // Makes this client the engine's online-services interface. Sign-in, score and progress
  // reports and the screen requests are refused (logged as a programming error) before it.
  virtual void activate() = 0;
  virtual bool isActivated() const = 0;

  // ---- the player ----
  // Signs the local player in; `done` runs once when the attempt ends.
  virtual void authenticate(SignInCallback done) = 0;
  // The signed-in state at the moment of the call.
  virtual bool isSignedIn() const = 0;
  // Where the player's data lives, for the menu: "this device" (a local backend), a server's
  // "host:port", or "" when there are no online services at all.
  virtual std::string location() const { return "this device"; }

  // ---- leaderboards and achievements ----
  // Every reported score is kept; `done` says whether it was recorded.
  virtual void reportScore(std::int64_t score, std::string_view leaderboardId,
                           ReportCallback done) = 0;
  // Progress in percent (100.0 unlocks a standard achievement; an incremental one moves to
  // that share of its steps, never backwards).
  virtual void reportAchievementProgress(std::string_view achievementId, double percent,
                                         ReportCallback done) = 0;
  // Adds `steps` (> 0) to an incremental achievement; it unlocks at its total.
  virtual void incrementAchievement(std::string_view achievementId, int steps,
                                    ReportCallback done) = 0;
  // Ask for the client's screens; the request appears in takeScreenRequest() in a later
  // frame. Ignored (logged) while signed out.
  virtual void showAchievements() = 0;
  virtual void showLeaderboards() = 0;
  // The screen to show now, if one was requested; each request is returned once. The UI
  // layer polls this every frame and fills the overlay from loadScores/loadAchievements.
  virtual std::optional<ServicesScreen> takeScreenRequest() = 0;
  // The top `maxEntries` (>= 1) of a leaderboard and the player's own entry.
  virtual void loadScores(std::string_view leaderboardId, int maxEntries, ScoresCallback done) = 0;
  // Every achievement of the game with the player's state, in the game's order.
  virtual void loadAchievements(AchievementsCallback done) = 0;

  // ---- saved games ----
  // Opens (creating when absent) the saved game `name` of the signed-in player with manual
  // conflict resolution. While versions conflict, `onConflict` runs once per conflicting
  // pair with both versions (and their data when `prefetchConflictData`); after the
  // resolver's choice the open goes on. Finally `onOpened` runs with Success and an open
  // SavedGame, or with a failure status and an empty one.
  virtual void openSavedGame(std::string_view name, DataSource source, bool prefetchConflictData,
                             ConflictCallback onConflict, OpenCallback onOpened) = 0;
  // The data of an open saved game as it was when it was opened (empty when never committed).
  virtual void readSavedGame(const SavedGame& game, ReadCallback done) = 0;
  // Writes a new version from an open saved game and closes it. If another device committed
  // on top of the same version in the meantime, the commit still succeeds and the next open
  // reports the two versions as a conflict.
  virtual void commitUpdate(const SavedGame& game, const SavedGameMetadataUpdate& update,
                            Bytes data, CommitCallback done) = 0;

  // ---- the frame ----
  // Delivers the replies that are due. Called once per frame at the start of the frame.
  virtual void pump() = 0;
};

}  // namespace sky
