/*
 * Implements the game services (sign-in, leaderboards, achievements and saved games) on top of a
 * local store. Requests are handed to post, and their replies do the work and run the caller's
 * callback later, after the configured number of frames. Injected faults are read when a request
 * is made, but sign-in is checked when its reply runs. A saved game goes through open, read and
 * commit: opening settles conflicts one at a time and then gives out a handle, which reads and
 * commits look up in the shared State. A successful commit closes the handle.
 */
#include "engine/services/embedded_game_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/log.h"
#include "engine/services/embedded_store.h"

namespace sky {

namespace {

// Saved-game names as cloud services accept them: 1 to 100 of [A-Za-z0-9-._~].
bool validSavedGameName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  // The ranges are spelled out so that the result does not depend on the locale. "slot-1" passes,
  // while "slot 1" fails on the space.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
  });
}

// The largest saved game a commit takes, as on the cloud services: 3 MiB.
constexpr std::size_t kMaxSavedGameBytes = 3 * 1024 * 1024;

}  // namespace

std::string embeddedServicesPath(std::string_view folder) {
  return std::string(folder) + "/services.db";
}

EmbeddedServicesOptions embeddedServicesOptionsFromEnvironment(std::string_view folder, Log& log) {
  EmbeddedServicesOptions options;
  options.path = embeddedServicesPath(folder);
  // A variable that is set but empty counts as unset and leaves the default player. Otherwise its
  // text serves as both id and display name.
  if (const char* player = std::getenv("SKYSWAT_SERVICES_PLAYER"); player && *player) {
    options.playerId = player;
    options.playerName = player;
  }
  options.faults = servicesFaultsFromEnvironment(log);
  return options;
}

// Everything the replies share. It is held through a shared_ptr so that a conflict resolver can
// keep a weak reference and notice that the client is gone; owner then leads it back to the
// client.
struct EmbeddedGameServices::State {
  State(EmbeddedServicesOptions o, Log& log, EmbeddedGameServices* client)
      : options(std::move(o)), store(options.path, log), owner(client) {}
  struct OpenGame {
    std::string name;
    std::int64_t base;  // the version it was opened at
  };
  // Must stay declared before store: members are built in declaration order, and the store is
  // opened from options.path.
  EmbeddedServicesOptions options;
  EmbeddedStore store;
  EmbeddedGameServices* owner;
  bool signedIn = false;
  // Handles start at 1, so a SavedGame with handle 0 is one that is not open, such as the two
  // sides of a conflict or the result of a commit.
  std::uint64_t nextHandle = 1;
  std::map<std::uint64_t, OpenGame> open;

  const std::string& player() const { return options.playerId; }
  // The first definition with a matching id wins. The pointer goes into a vector that
  // defineAchievement may reallocate, so look it up inside each reply and do not keep it.
  const AchievementDefinition* definition(std::string_view id) const {
    for (const AchievementDefinition& d : options.achievements)
      if (d.id == id) return &d;
    return nullptr;
  }
};

// One open call, shared by all its steps. It lives on through each round of conflict solving, and
// its delay is fixed at the start so that every round waits equally long.
struct EmbeddedGameServices::OpenRequest {
  std::string name;
  bool prefetch;
  ConflictCallback onConflict;
  OpenCallback onOpened;
  int delay;
  void finish(RequestStatus status, const SavedGame& game = {}) {
    if (onOpened) onOpened(status, game);
  }
};

EmbeddedGameServices::EmbeddedGameServices(EmbeddedServicesOptions options, Log& log)
    : GameServicesBase(log), state_(std::make_shared<State>(std::move(options), log, this)) {
  if (state_->options.faults.any())
    log_.warning("game services: injected faults: " + state_->options.faults.toString());
}

EmbeddedGameServices::~EmbeddedGameServices() = default;

void EmbeddedGameServices::setFaults(const ServicesFaults& faults) {
  // Affects later requests only; those already posted carry the fault values and delay they were
  // made with.
  state_->options.faults = faults;
}
const ServicesFaults& EmbeddedGameServices::faults() const { return state_->options.faults; }

void EmbeddedGameServices::defineAchievement(AchievementDefinition definition) {
  state_->options.achievements.push_back(std::move(definition));
}

bool EmbeddedGameServices::persistent() const { return state_->store.persistent(); }
bool EmbeddedGameServices::isSignedIn() const { return state_->signedIn; }
int EmbeddedGameServices::delay() const { return state_->options.faults.slowFrames; }

// ---- the player ---------------------------------------------------------------------------

void EmbeddedGameServices::authenticate(SignInCallback done) {
  // A refusal is posted too, so the callback does not run inside the call to authenticate.
  if (!checkActivated("authenticate")) {
    post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  bool refused = state_->options.faults.signInRefused;
  post(
      [this, refused, done = std::move(done)] {
        State& s = *state_;
        if (refused) {
          // A refused sign-in also ends an earlier successful one, and requests whose replies run
          // after it see the player as signed out.
          s.signedIn = false;
          log_.info("game services: sign-in refused (injected fault)");
        } else {
          s.store.savePlayer(s.player(), s.options.playerName);
          s.signedIn = true;
        }
        if (done) done(s.signedIn);
      },
      delay());
}

// ---- leaderboards and achievements ----------------------------------------------------------

void EmbeddedGameServices::report(std::function<bool()> apply, ReportCallback done) {
  bool fails = state_->options.faults.reportFails;
  post(
      [this, fails, apply = std::move(apply), done = std::move(done)] {
        // The order matters: apply writes to the store, so it must not run when the player is
        // signed out or the fault is on.
        bool ok = state_->signedIn && !fails && apply();
        if (done) done(ok);
      },
      delay());
}

void EmbeddedGameServices::reportScore(std::int64_t score, std::string_view leaderboardId,
                                       ReportCallback done) {
  // Activation is checked at the time of the call and its result carried into the reply, so a
  // refused report still answers through done.
  bool activated = checkActivated("reportScore");
  report(
      [this, activated, score, id = std::string(leaderboardId)] {
        if (!activated) return false;
        if (id.empty()) {
          log_.warning("game services: a score was reported without a leaderboard id");
          return false;
        }
        return state_->store.addScore(id, state_->player(), score);
      },
      std::move(done));
}

void EmbeddedGameServices::reportAchievementProgress(std::string_view achievementId, double percent,
                                                     ReportCallback done) {
  bool activated = checkActivated("reportAchievementProgress");
  report(
      [this, activated, percent, id = std::string(achievementId)] {
        const AchievementDefinition* def = state_->definition(id);
        if (!activated) return false;
        if (!def) {
          log_.warning("game services: progress reported for unknown achievement \"" + id + "\"");
          return false;
        }
        // NaN needs the isfinite test because it is not less than 0; further down it would reach a
        // cast to int, which is undefined for it.
        if (!std::isfinite(percent) || percent < 0) return false;
        auto progress = state_->store.achievement(state_->player(), id);
        if (!progress) return false;
        // An achievement without steps is either locked or unlocked. Anything below 100 percent is
        // accepted but stores nothing.
        if (def->totalSteps == 0) {
          if (percent < 100 || progress->unlocked) return true;
          progress->unlocked = true;
        } else {
          // Percent becomes whole steps, rounded down: 50 percent of 5 steps is 2.5, so 2. The
          // small addition makes up for floating-point error: 29 percent of 100 steps comes out
          // just under 29 and would otherwise count as 28. Values above 100 percent are cut to
          // 100, so steps cannot pass the total.
          double share = std::min(percent, 100.0) / 100.0 * def->totalSteps;
          int steps = static_cast<int>(std::floor(share + 1e-9));
          if (steps <= progress->steps) return true;  // never backwards
          progress->steps = steps;
          progress->unlocked = steps >= def->totalSteps;
        }
        return state_->store.setAchievement(state_->player(), id, *progress);
      },
      std::move(done));
}

// Goes to the client directly, so it needs no activation.
void EmbeddedGameServices::incrementAchievement(std::string_view achievementId, int steps,
                                                ReportCallback done) {
  // Adds to the stored steps, where reportAchievementProgress sets a level. Going through report
  // still means that sign-in and the report fault are checked.
  report(
      [this, steps, id = std::string(achievementId)] {
        const AchievementDefinition* def = state_->definition(id);
        if (!def || def->totalSteps == 0 || steps <= 0) {
          log_.warning("game services: cannot add " + std::to_string(steps) +
                       " steps to achievement \"" + id + "\"" +
                       (!def                   ? " (unknown)"
                        : def->totalSteps == 0 ? " (not incremental)"
                                               : ""));
          return false;
        }
        auto progress = state_->store.achievement(state_->player(), id);
        if (!progress) return false;
        // Summed in 64 bits, since a large steps value could overflow an int, then cut to the
        // total: 3 of 5 steps plus 4 gives 5.
        std::int64_t total = std::min<std::int64_t>(
            def->totalSteps, static_cast<std::int64_t>(progress->steps) + steps);
        progress->steps = static_cast<int>(total);
        // Once unlocked, an achievement stays so, whatever the step count says.
        progress->unlocked = progress->unlocked || total >= def->totalSteps;
        return state_->store.setAchievement(state_->player(), id, *progress);
      },
      std::move(done));
}

void EmbeddedGameServices::loadScores(std::string_view leaderboardId, int maxEntries,
                                      ScoresCallback done) {
  post(
      [this, maxEntries, id = std::string(leaderboardId), done = std::move(done)] {
        LeaderboardScores out{id, {}, std::nullopt};
        auto finish = [&](RequestStatus status) {
          if (done) done(status, out);
        };
        if (!state_->signedIn) return finish(RequestStatus::AuthenticationError);
        if (id.empty() || maxEntries < 1) return finish(RequestStatus::BadInputError);
        auto best = state_->store.bestScores(id);
        if (!best) return finish(RequestStatus::InternalError);
        // Equal scores share a rank and the next lower one skips ahead: 90, 80, 80, 70 rank 1, 2,
        // 2, 4. This relies on bestScores returning its rows ordered by score.
        int rank = 0;
        for (size_t i = 0; i < best->size(); ++i) {
          const EmbeddedStore::Best& b = (*best)[i];
          if (i == 0 || b.score != (*best)[i - 1].score) rank = static_cast<int>(i) + 1;
          LeaderboardEntry entry{rank, b.player, b.name, b.score};
          // Looked for in all rows, so the player's own entry is found even when it ranks below
          // maxEntries. The copy must come before the push, which moves entry away.
          if (b.player == state_->player()) out.playerEntry = entry;
          if (static_cast<int>(i) < maxEntries) out.top.push_back(std::move(entry));
        }
        finish(RequestStatus::Success);
      },
      delay());
}

void EmbeddedGameServices::loadAchievements(AchievementsCallback done) {
  post(
      [this, done = std::move(done)] {
        std::vector<AchievementInfo> out;
        RequestStatus status = RequestStatus::Success;
        if (!state_->signedIn) status = RequestStatus::AuthenticationError;
        for (size_t i = 0;
             status == RequestStatus::Success && i < state_->options.achievements.size(); ++i) {
          const AchievementDefinition& def = state_->options.achievements[i];
          auto progress = state_->store.achievement(state_->player(), def.id);
          if (!progress) {
            // One failed read drops the whole list, so the callback gets either all achievements
            // or none.
            status = RequestStatus::InternalError;
            out.clear();
            break;
          }
          out.push_back({def.id, def.name,
                         progress->unlocked ? AchievementState::Unlocked : AchievementState::Locked,
                         progress->steps, def.totalSteps});
        }
        if (done) done(status, out);
      },
      delay());
}

// ---- saved games ---------------------------------------------------------------------------

void EmbeddedGameServices::openSavedGame(std::string_view name, DataSource,
                                         bool prefetchConflictData, ConflictCallback onConflict,
                                         OpenCallback onOpened) {
  auto request = std::make_shared<OpenRequest>(OpenRequest{std::string(name), prefetchConflictData,
                                                           std::move(onConflict),
                                                           std::move(onOpened), delay()});
  // A forced failure is reported only to a signed-in player, and before the configuration and the
  // name are checked.
  std::optional<RequestStatus> fails = state_->options.faults.openFails;
  post(
      [this, request, fails] {
        if (!state_->signedIn) return request->finish(RequestStatus::AuthenticationError);
        if (fails) return request->finish(*fails);
        if (!config_.enableSavedGames) {
          log_.error(
              "game services: saved games are not enabled; set enableSavedGames in the "
              "configuration passed to initialize()");
          return request->finish(RequestStatus::BadInputError);
        }
        if (!validSavedGameName(request->name) || !request->onConflict) {
          log_.warning("game services: refused to open saved game \"" + request->name +
                       "\" (a name of 1 to 100 letters, digits or -._~ and a conflict callback "
                       "are needed)");
          return request->finish(RequestStatus::BadInputError);
        }
        continueOpen(request);
      },
      request->delay);
}

// Runs inside a reply: reports the next conflict, or completes the open.
void EmbeddedGameServices::continueOpen(const std::shared_ptr<OpenRequest>& request) {
  State& s = *state_;
  auto head = s.store.openHead(s.player(), request->name);
  // The result is an optional inside an optional: the outer one is empty when the store failed,
  // the inner one when no conflict is left.
  auto conflict = head ? s.store.firstConflict(s.player(), request->name) : std::nullopt;
  if (!head || !conflict) return request->finish(RequestStatus::InternalError);

  if (*conflict) {
    const EmbeddedStore::Version& o = (*conflict)->original;
    const EmbeddedStore::Version& u = (*conflict)->unmerged;
    SavedGame original{request->name, o.description, o.id, o.playedMs, 0};
    SavedGame unmerged{request->name, u.description, u.id, u.playedMs, 0};
    std::optional<Bytes> originalData, unmergedData;
    // Without prefetch the callback gets empty optionals for the data and has only the metadata to
    // choose by.
    if (request->prefetch) {
      originalData = o.data;
      unmergedData = u.data;
    }
    // Shared by all copies of the resolver, so only the first answer counts, whichever copy gives
    // it.
    auto chosenOnce = std::make_shared<bool>(false);
    ConflictResolver resolver([weak = std::weak_ptr<State>(state_), request, chosenOnce,
                               originalId = o.id, unmergedId = u.id](const SavedGame& chosen) {
      std::shared_ptr<State> alive = weak.lock();
      if (!alive || *chosenOnce) return;
      *chosenOnce = true;
      alive->owner->chooseVersion(request, originalId, unmergedId, chosen);
    });
    if (request->onConflict)
      request->onConflict(resolver, original, originalData, unmerged, unmergedData);
    // The open stays pending here: onOpened is not called until the resolver has been used and the
    // later steps have finished.
    return;
  }

  // Each open gets a handle of its own tied to the head version found now, so the same game can be
  // open several times, each with its own base.
  std::uint64_t handle = s.nextHandle++;
  s.open[handle] = {request->name, head->id};
  request->finish(RequestStatus::Success,
                  SavedGame{request->name, head->description, head->id, head->playedMs, handle});
}

void EmbeddedGameServices::chooseVersion(const std::shared_ptr<OpenRequest>& request,
                                         std::int64_t original, std::int64_t unmerged,
                                         const SavedGame& chosen) {
  // Only the version number of the choice is used; changes the caller made to its other fields are
  // ignored.
  std::int64_t keep = chosen.version;
  post(
      [this, request, original, unmerged, keep] {
        // With versions 7 and 9 in conflict, an answer of 8 ends the open with BadInputError and
        // leaves the store as it was.
        if (keep != original && keep != unmerged) {
          log_.error("game services: the resolver chose version " + std::to_string(keep) +
                     ", which is neither of the conflicting versions " + std::to_string(original) +
                     " and " + std::to_string(unmerged));
          return request->finish(RequestStatus::BadInputError);
        }
        if (!state_->store.resolve(state_->player(), request->name, original, unmerged, keep))
          return request->finish(RequestStatus::InternalError);
        // Looks for conflicts again, so a game with two left asks the caller twice before it
        // opens.
        continueOpen(request);
      },
      request->delay);
}

void EmbeddedGameServices::readSavedGame(const SavedGame& game, ReadCallback done) {
  std::optional<RequestStatus> fails = state_->options.faults.readFails;
  post(
      [this, fails, handle = game.handle, done = std::move(done)] {
        auto finish = [&](RequestStatus status, const Bytes& data = {}) {
          if (done) done(status, data);
        };
        State& s = *state_;
        if (!s.signedIn) return finish(RequestStatus::AuthenticationError);
        if (fails) return finish(*fails);
        // The handle alone decides what is read; the name and version come from the table, not
        // from the caller's SavedGame.
        auto it = s.open.find(handle);
        if (it == s.open.end()) {
          log_.warning("game services: read of a saved game that is not open");
          return finish(RequestStatus::BadInputError);
        }
        // Reads the version the game was opened at, even if a newer one has been committed through
        // another handle since. The handle stays open, so reading can be repeated.
        auto version = s.store.version(s.player(), it->second.name, it->second.base);
        if (!version) return finish(RequestStatus::InternalError);
        finish(RequestStatus::Success, version->data);
      },
      delay());
}

void EmbeddedGameServices::commitUpdate(const SavedGame& game,
                                        const SavedGameMetadataUpdate& update, Bytes data,
                                        CommitCallback done) {
  std::optional<RequestStatus> fails = state_->options.faults.commitFails;
  post(
      [this, fails, handle = game.handle, update, data = std::move(data), done = std::move(done)] {
        auto finish = [&](RequestStatus status, const SavedGame& committed = {}) {
          if (done) done(status, committed);
        };
        State& s = *state_;
        if (!s.signedIn) return finish(RequestStatus::AuthenticationError);
        if (fails) return finish(*fails);
        auto it = s.open.find(handle);
        // The limit is inclusive: exactly 3145728 bytes are accepted, one more is refused. A
        // refused commit leaves its handle open.
        if (it == s.open.end() || data.size() > kMaxSavedGameBytes) {
          log_.warning(it == s.open.end() ? "game services: commit of a saved game that is not open"
                                          : "game services: commit larger than 3 MiB refused");
          return finish(RequestStatus::BadInputError);
        }
        // A copy, not a reference, because the name is still needed after the entry is erased
        // below.
        const State::OpenGame opened = it->second;
        // The base version supplies the description and played time that the update leaves out.
        auto base = s.store.version(s.player(), opened.name, opened.base);
        if (!base) return finish(RequestStatus::InternalError);
        std::string description = update.description.value_or(base->description);
        std::int64_t played = update.playedTimeMs.value_or(base->playedMs);
        auto id = s.store.commit(s.player(), opened.name, opened.base, data, description, played);
        if (!id) return finish(RequestStatus::InternalError);  // still open: may be retried
        // A handle is good for one successful commit. The SavedGame returned has handle 0, so the
        // game must be opened again before the next commit.
        s.open.erase(handle);
        finish(RequestStatus::Success, SavedGame{opened.name, description, *id, played, 0});
      },
      delay());
}

}  // namespace sky
