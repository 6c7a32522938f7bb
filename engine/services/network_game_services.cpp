/*
 * Talks to a game-services server over HTTP without blocking the game's thread. Request methods
 * check their arguments on the main thread and queue a request; one worker thread sends the
 * requests in order and stores the answers, and pump() runs the reply callbacks back on the main
 * thread. State is therefore used without a lock, while the worker's queues are guarded by its
 * mutex. Calls build on each other: authenticate() obtains the player and secret that later
 * requests carry, and openSavedGame() issues the handle that readSavedGame() and commitUpdate()
 * look up.
 */
#include "engine/services/network_game_services.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"

namespace sky {

using json = nlohmann::json;

namespace {

// Ids and names as the server takes them: 1 to 100 of [A-Za-z0-9-._~]. Checked here too,
// because they become part of a request's path.
bool validId(std::string_view id) {
  if (id.empty() || id.size() > 100) return false;
  // None of these characters needs escaping in a URL path, so callers can join an id into a path
  // as it is.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
  });
}

// "http://host" or "http://host:port" (a trailing "/" allowed): the only form taken, so a
// setting cannot point requests at a path or a scheme the client does not mean to speak.
bool validServerUrl(std::string_view url) {
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme) return false;
  std::string_view rest = url.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const auto colon = rest.rfind(':');
  std::string_view host = rest.substr(0, colon), port;
  if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  const bool hostOk = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
  const bool portOk =
      colon == std::string_view::npos ||
      (!port.empty() && port.size() <= 5 &&
       std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }));
  return hostOk && portOk;
}

constexpr std::size_t kMaxSavedGameBytes = 512 * 1024;  // the server's limit

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with "=" for each byte
// missing from the last group. The bytes 77, 97, 110 give "TWFu"; 77 alone gives "TQ==".
std::string encodeBase64(const Bytes& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// The inverse of encodeBase64(). Empty text gives empty bytes; a length that is not a multiple of
// 4, a foreign character or a misplaced "=" gives nullopt, so a caller can tell bad data from
// empty data.
std::optional<Bytes> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  auto sextet = [](char c) -> int {
    // The search ends before the array's closing zero, so a NUL in the text is not taken for a
    // 65th digit.
    const char* p = std::find(kAlphabet, kAlphabet + 64, c);
    return p == kAlphabet + 64 ? -1 : static_cast<int>(p - kAlphabet);
  };
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4], pad = 0;
    for (int k = 0; k < 4; ++k) {
      // Padding counts only in the last two places of the final group. "TQ==" has pad 2 and yields
      // one byte, "TWE=" has pad 1 and yields two; "TQ=A" fails, because a digit after padding is
      // refused.
      if (text[i + k] == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else if (pad > 0 || (v[k] = sextet(text[i + k])) < 0) {
        return std::nullopt;
      }
    }
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

// What a failed request means to the game.
RequestStatus statusOf(int http) {
  // 0 is the worker's mark for a request that got no answer, whether the server could not be
  // reached or there is no usable address.
  if (http == 0 || http == 408) return RequestStatus::TimeoutError;
  if (http == 401 || http == 403) return RequestStatus::AuthenticationError;
  // 429 is kept out of the bad-input range, because the request itself was not at fault; it falls
  // through to InternalError with the 5xx codes.
  if (http >= 400 && http < 500 && http != 429) return RequestStatus::BadInputError;
  return RequestStatus::InternalError;
}

// Gives an empty object for text that is not JSON or is JSON of another kind, such as an array, so
// callbacks can look up keys without testing the body first.
json parsed(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  return j.is_discarded() || !j.is_object() ? json::object() : j;
}

// A missing key and a value of another type both read as 0, and so does a number written with a
// fraction, such as 3.5.
std::int64_t number(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}
std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

LeaderboardEntry entryFrom(const json& j) {
  return {static_cast<int>(number(j, "rank")), text(j, "playerId"), text(j, "name"),
          number(j, "score")};
}

}  // namespace

// The address is part of the settings key, so each server has its own secret and switching servers
// does not overwrite one. It goes in as written: the same address with and without a trailing "/"
// makes two keys.
std::string deviceSecretKey(std::string_view url) { return "ServicesSecret " + std::string(url); }

// ---- the worker: one thread, one connection, requests in order ------------------------------

struct NetworkGameServices::Worker {
  struct Request {
    std::string method;  // "GET" or "POST"
    std::string path;
    std::string body;
    std::string secret;  // empty: no Authorization header
    bool retry;
    std::function<void(int status, const std::string& body)> onReply;  // on the main thread
  };
  struct Done {
    int status;
    std::string body;
    std::function<void(int, const std::string&)> onReply;
  };

  // Ends with a running thread even when the address is refused: client is then null and perform()
  // answers with status 0, so callbacks still arrive and the game sees a server that does not
  // respond.
  Worker(const NetworkServicesOptions& o, Log& log) : options(o) {
    try {
      if (validServerUrl(o.url)) client = std::make_unique<httplib::Client>(o.url);
    } catch (const std::exception&) {
      client.reset();
    }
    if (client) {
      client->set_connection_timeout(std::chrono::milliseconds(o.connectTimeoutMs));
      client->set_read_timeout(std::chrono::milliseconds(o.readTimeoutMs));
      client->set_write_timeout(std::chrono::milliseconds(o.readTimeoutMs));
      client->set_keep_alive(true);
    }
    if (!client || !client->is_valid()) {
      log.error("game services: \"" + o.url + "\" is not a server address (http://host:port)");
      client.reset();
    }
    // Started last, because run() uses client without the lock; the pointer must not change from
    // here on.
    thread = std::thread([this] { run(); });
  }
  // Sets the flag, breaks off a request in progress and waits for the thread. Requests still in
  // the queue are dropped, and their callbacks do not run.
  ~Worker() {
    {
      // Set under the mutex, so the worker cannot miss it between testing its wait condition and
      // going to sleep.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    // Without this, the join could have to wait for a slow request to reach its time-out.
    if (client) client->stop();
    thread.join();
  }

  void send(Request r) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(r));
      // A request counts from here until takeDone() hands out its answer, so the number covers
      // queued, running and finished but undelivered ones.
      ++inFlight;
    }
    wake.notify_one();
  }

  std::vector<Done> takeDone() {
    std::lock_guard lock(mutex);
    std::vector<Done> out;
    // Swapped out under the lock and run by pump() without it, because a callback may call send(),
    // which locks the same mutex.
    out.swap(done);
    inFlight -= static_cast<int>(out.size());
    return out;
  }

  void run() {
    for (;;) {
      Request r;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        // Tested before the queue is touched, so shutting down does not first work through the
        // waiting requests.
        if (stopping) return;
        r = std::move(queue.front());
        queue.pop_front();
      }
      // Runs unlocked: a slow server must not hold up send() or takeDone() on the main thread.
      auto [status, body] = perform(r);
      std::lock_guard lock(mutex);
      done.push_back({status, std::move(body), std::move(r.onReply)});
    }
  }

  // One request; a read that meets no server, a time-out, 429 or a server error is tried
  // again after a growing pause (or the server's Retry-After, up to two seconds).
  std::pair<int, std::string> perform(const Request& r) {
    if (!client) return {0, ""};
    // The flag decides, not the HTTP method: besides the GETs, the sign-in with a secret and the
    // conflict choice are repeated too. A request without the flag is sent once, and readAttempts
    // below 1 counts as 1.
    const int attempts = r.retry ? std::max(1, options.readAttempts) : 1;
    int pauseMs = options.backoffMs;
    std::pair<int, std::string> last{0, ""};
    for (int attempt = 0; attempt < attempts; ++attempt) {
      httplib::Headers headers;
      if (!r.secret.empty()) headers.emplace("Authorization", "Bearer " + r.secret);
      httplib::Result res = r.method == "GET"
                                ? client->Get(r.path.c_str(), headers)
                                : client->Post(r.path.c_str(), headers, r.body, "application/json");
      int wait = pauseMs;
      if (res) {
        last = {res->status, res->body};
        if (res->status != 429 && res->status < 500) return last;
        if (res->status == 429 && res->has_header("Retry-After"))
          wait = std::min(2000, 1000 * std::atoi(res->get_header_value("Retry-After").c_str()));
      } else {
        last = {0, ""};
      }
      // There is no pause after the last attempt; its status and body are what the callback gets.
      if (attempt + 1 == attempts) break;
      std::unique_lock lock(mutex);
      // Waits on the worker's condition rather than sleeping, so the destructor can end the pause
      // at once. A send() may wake it as well, but the predicate then lets the pause go on.
      if (wake.wait_for(lock, std::chrono::milliseconds(wait), [&] { return stopping; })) break;
      // With backoffMs at 200 and four attempts, the pauses are 200, 400 and 800 ms. A Retry-After
      // replaces one pause only; the doubling goes on underneath.
      pauseMs *= 2;
    }
    return last;
  }

  NetworkServicesOptions options;
  std::unique_ptr<httplib::Client> client;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Request> queue;
  std::vector<Done> done;
  int inFlight = 0;
  bool stopping = false;
  std::thread thread;
};

// ---- main-thread state ----------------------------------------------------------------------

struct NetworkGameServices::State {
  State(NetworkServicesOptions o, SettingsStore& s) : options(std::move(o)), settings(s) {}
  struct OpenGame {
    std::string name;
    // The server version this open started from, or 0 when there is none yet. commitUpdate() sends
    // it as baseVersion, and readSavedGame() fetches exactly this version.
    std::int64_t base;
  };
  NetworkServicesOptions options;
  SettingsStore& settings;
  bool signedIn = false;
  std::string playerId;
  std::string secret;
  // Starts at 1, so that 0, the handle given to conflict sides and commit results, never matches
  // an open game.
  std::uint64_t nextHandle = 1;
  std::map<std::uint64_t, OpenGame> open;
  // Resolvers handed to the game hold this weakly: a choice after the client is gone does
  // nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // Null for an id that is not among the configured achievements. The pointer goes into
  // options.achievements and holds only while that list stays unchanged.
  const AchievementDefinition* definition(std::string_view id) const {
    for (const AchievementDefinition& d : options.achievements)
      if (d.id == id) return &d;
    return nullptr;
  }
  std::string playerPath() const { return "/v1/players/" + playerId; }
};

// Shared between the request's callbacks and the conflict resolver, because the openSavedGame()
// call that made it has returned long before it is finished.
struct NetworkGameServices::OpenRequest {
  std::string name;
  bool prefetch;
  ConflictCallback onConflict;
  OpenCallback onOpened;
  void finish(RequestStatus status, const SavedGame& game = {}) {
    if (onOpened) onOpened(status, game);
  }
};

// The options are moved into state_, so the worker has to be built from state_->options, and
// state_ must be initialised before worker_.
NetworkGameServices::NetworkGameServices(NetworkServicesOptions options, SettingsStore& settings,
                                         Log& log)
    : GameServicesBase(log),
      state_(std::make_unique<State>(std::move(options), settings)),
      worker_(std::make_unique<Worker>(state_->options, log)) {}

NetworkGameServices::~NetworkGameServices() {
  // Joins the thread before anything else is taken down. Resetting alive afterwards is what turns
  // resolvers the game still holds into no-ops.
  worker_.reset();
  state_->alive.reset();
}

std::string NetworkGameServices::location() const {
  std::string url = state_->options.url;
  if (auto scheme = url.find("://"); scheme != std::string::npos) url = url.substr(scheme + 3);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

const std::string& NetworkGameServices::playerId() const { return state_->playerId; }
bool NetworkGameServices::isSignedIn() const { return state_->signedIn; }

// True while an answer is still to be delivered. Both counts are needed, because a call refused
// locally is answered from the reply queue and never reaches the worker.
bool NetworkGameServices::busy() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->inFlight > 0 || pendingReplies() > 0;
}

void NetworkGameServices::pump() {
  // Locally queued replies, such as refusals, go first and the server's answers after them.
  GameServicesBase::pump();
  // Only the replies that were complete when this pump began: one that a callback below
  // asks for is delivered by a later pump.
  for (Worker::Done& d : worker_->takeDone())
    if (d.onReply) d.onReply(d.status, d.body);
}

// ---- the player ---------------------------------------------------------------------------

void NetworkGameServices::authenticate(SignInCallback done) {
  if (!checkActivated("authenticate")) {
    // Answered through the queue, so done does not run inside the authenticate() call.
    post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  state_->secret = state_->settings.getString(deviceSecretKey(state_->options.url));
  // No stored secret means that this device has not yet been given a player by this server, so the
  // sign-in asks for a new one.
  signIn(!state_->secret.empty(), std::move(done));
}

// Signs in with the stored secret, or without one to get a new player and a new secret. A 401 to a
// secret leads to one more call without it; as withSecret is then false, a second 401 ends in
// done(false) instead of looping.
void NetworkGameServices::signIn(bool withSecret, SignInCallback done) {
  State& s = *state_;
  json body = {{"name", s.options.playerName}};
  // Without a secret the request is sent once, since a repeat after a lost answer could create a
  // second player.
  worker_->send(
      {"POST", "/v1/sign-in", body.dump(), withSecret ? s.secret : "",
       withSecret /* a repeated sign-in with a secret changes nothing */,
       [this, withSecret, done = std::move(done)](int status, const std::string& raw) {
         State& s = *state_;
         json reply = parsed(raw);
         if (status == 201 && !text(reply, "secret").empty()) {
           // Kept in memory before it is stored, so this run goes on working even when the
           // settings cannot be written.
           s.secret = text(reply, "secret");
           if (!s.settings.setString(deviceSecretKey(s.options.url), s.secret))
             log_.warning(
                 "game services: the device secret could not be stored; the next run "
                 "signs in as a new player");
         }
         // Success needs a playerId as well as the status, because playerPath() builds the paths
         // of later requests from it.
         if ((status == 200 || status == 201) && !text(reply, "playerId").empty()) {
           s.playerId = text(reply, "playerId");
           s.signedIn = true;
           log_.info("game services: signed in to " + location() + " as player " + s.playerId);
           if (done) done(true);
           return;
         }
         if (status == 401 && withSecret) {
           log_.warning("game services: " + location() +
                        " does not know this device's secret; signing in as a new "
                        "player");
           return signIn(false, done);
         }
         s.signedIn = false;
         log_.warning("game services: sign-in to " + location() + " failed (" +
                      (status == 0 ? std::string("no answer") : "HTTP " + std::to_string(status)) +
                      "); playing with local data");
         if (done) done(false);
       }});
}

// ---- leaderboards and achievements ----------------------------------------------------------

namespace {
// A report refused before it is sent still answers in a later frame.
void failLater(const std::function<void(std::function<void()>)>& post, ReportCallback done) {
  post([done = std::move(done)] {
    if (done) done(false);
  });
}
}  // namespace

// Sent once. When no answer comes, the client cannot tell whether the score was recorded, so
// done(false) does not prove that it was not.
void NetworkGameServices::reportScore(std::int64_t score, std::string_view leaderboardId,
                                      ReportCallback done) {
  auto postFn = [this](std::function<void()> f) { post(std::move(f)); };
  if (!checkActivated("reportScore") || !state_->signedIn) return failLater(postFn, done);
  if (!validId(leaderboardId)) {
    log_.warning("game services: a score was reported to the leaderboard id \"" +
                 std::string(leaderboardId) + "\", which is not a valid id");
    return failLater(postFn, done);
  }
  json body = {{"score", score}};
  worker_->send({"POST", "/v1/leaderboards/" + std::string(leaderboardId) + "/scores", body.dump(),
                 state_->secret, false,
                 [this, done = std::move(done)](int status, const std::string&) {
                   if (status != 201)
                     log_.warning("game services: score report refused (HTTP " +
                                  std::to_string(status) + ")");
                   if (done) done(status == 201);
                 }});
}

// Turns a percentage into server requests: an unlock for an achievement without steps, a read
// followed by an increment for one with steps. done(true) also covers calls for which nothing had
// to be sent.
void NetworkGameServices::reportAchievementProgress(std::string_view achievementId, double percent,
                                                    ReportCallback done) {
  auto postFn = [this](std::function<void()> f) { post(std::move(f)); };
  const AchievementDefinition* def = state_->definition(achievementId);
  // NaN and infinite values are refused together with negative ones, because the step calculation
  // below casts its result to int.
  if (!checkActivated("reportAchievementProgress") || !state_->signedIn || !def ||
      !std::isfinite(percent) || percent < 0) {
    if (!def)
      log_.warning("game services: progress reported for unknown achievement \"" +
                   std::string(achievementId) + "\"");
    return failLater(postFn, done);
  }
  const std::string path = state_->playerPath() + "/achievements/" + def->id;
  auto ok = [done](int status, const std::string&) {
    if (done) done(status == 200);
  };
  // Without steps there is no partial progress to send: 40 percent is answered with true and goes
  // nowhere, and 100 or more unlocks.
  if (def->totalSteps == 0) {
    if (percent < 100)
      return post([done] {
        if (done) done(true);
      });
    worker_->send({"POST", path + "/unlock", "{}", state_->secret, false, ok});
    return;
  }
  // An incremental achievement moves to its share of the steps, never backwards: read the
  // steps it has, then add the difference.
  const int total = def->totalSteps;
  // The share is rounded down, so 50 percent of 7 steps is 3, and anything above 100 percent
  // counts as 100. The 1e-9 makes up for binary fractions: 29 percent of 100 steps computes as
  // just under 29 and would otherwise lose a step.
  const int target = static_cast<int>(std::floor(std::min(percent, 100.0) / 100.0 * total + 1e-9));
  worker_->send(
      {"GET", state_->playerPath() + "/achievements", "", state_->secret, true,
       [this, path, target, total, id = def->id, ok, done](int status, const std::string& raw) {
         if (status != 200) {
           if (done) done(false);
           return;
         }
         // Stays 0 when the server lists no progress for this achievement.
         int have = 0;
         for (const json& a : parsed(raw).value("achievements", json::array()))
           if (a.is_object() && text(a, "id") == id) have = static_cast<int>(number(a, "steps"));
         if (target <= have) {
           if (done) done(true);
           return;
         }
         // With 10 steps in all, a report of 50 percent gives target 5; if the server has 3, the
         // increment sent is 2.
         json body = {{"steps", target - have}, {"totalSteps", total}};
         worker_->send({"POST", path + "/increment", body.dump(), state_->secret, false, ok});
       }});
}

// Goes to the client directly, so it needs no activation.
void NetworkGameServices::incrementAchievement(std::string_view achievementId, int steps,
                                               ReportCallback done) {
  auto postFn = [this](std::function<void()> f) { post(std::move(f)); };
  const AchievementDefinition* def = state_->definition(achievementId);
  // There is no activation check of its own here, but signedIn becomes true only through
  // authenticate(), which has one, so an increment before activate() is refused as signed out.
  if (!state_->signedIn || !def || def->totalSteps == 0 || steps <= 0) {
    log_.warning("game services: cannot add " + std::to_string(steps) + " steps to achievement \"" +
                 std::string(achievementId) + "\"");
    return failLater(postFn, done);
  }
  json body = {{"steps", steps}, {"totalSteps", def->totalSteps}};
  worker_->send({"POST", state_->playerPath() + "/achievements/" + def->id + "/increment",
                 body.dump(), state_->secret, false, [done](int status, const std::string&) {
                   if (done) done(status == 200);
                 }});
}

void NetworkGameServices::loadScores(std::string_view leaderboardId, int maxEntries,
                                     ScoresCallback done) {
  const std::string id(leaderboardId);
  if (!state_->signedIn || !validId(id) || maxEntries < 1) {
    // Being signed out comes before a bad argument: with both, the status is AuthenticationError.
    const RequestStatus status =
        state_->signedIn ? RequestStatus::BadInputError : RequestStatus::AuthenticationError;
    return post([id, status, done] {
      if (done) done(status, LeaderboardScores{id, {}, std::nullopt});
    });
  }
  // A call for 250 entries asks for 100, so a caller must be ready for fewer than maxEntries.
  const int limit = std::min(maxEntries, 100);
  worker_->send({"GET", "/v1/leaderboards/" + id + "/top?limit=" + std::to_string(limit), "",
                 state_->secret, true, [id, done](int status, const std::string& raw) {
                   LeaderboardScores out{id, {}, std::nullopt};
                   if (status != 200) {
                     if (done) done(statusOf(status), out);
                     return;
                   }
                   json reply = parsed(raw);
                   for (const json& e : reply.value("entries", json::array()))
                     if (e.is_object()) out.top.push_back(entryFrom(e));
                   // Without a player object in the reply, playerEntry stays nullopt, which is
                   // different from an entry with score 0.
                   if (auto p = reply.find("player"); p != reply.end() && p->is_object())
                     out.playerEntry = entryFrom(*p);
                   if (done) done(RequestStatus::Success, out);
                 }});
}

// Joins the server's progress to the configured achievements by id. The result follows the order
// of the configuration.
void NetworkGameServices::loadAchievements(AchievementsCallback done) {
  if (!state_->signedIn)
    return post([done] {
      if (done) done(RequestStatus::AuthenticationError, {});
    });
  worker_->send({"GET", state_->playerPath() + "/achievements", "", state_->secret, true,
                 [this, done](int status, const std::string& raw) {
                   std::vector<AchievementInfo> out;
                   if (status != 200) {
                     if (done) done(statusOf(status), out);
                     return;
                   }
                   std::map<std::string, json> progress;
                   for (const json& a : parsed(raw).value("achievements", json::array()))
                     if (a.is_object()) progress[text(a, "id")] = a;
                   // An achievement the server does not mention comes out as locked with 0 steps,
                   // and one that only the server knows is left out.
                   for (const AchievementDefinition& def : state_->options.achievements) {
                     const json& p = progress.count(def.id) ? progress[def.id] : json::object();
                     const bool unlocked = p.value("unlocked", false);
                     out.push_back(
                         {def.id, def.name,
                          unlocked ? AchievementState::Unlocked : AchievementState::Locked,
                          static_cast<int>(number(p, "steps")), def.totalSteps});
                   }
                   if (done) done(RequestStatus::Success, out);
                 }});
}

// ---- saved games ---------------------------------------------------------------------------

void NetworkGameServices::openSavedGame(std::string_view name, DataSource,
                                        bool prefetchConflictData, ConflictCallback onConflict,
                                        OpenCallback onOpened) {
  auto request = std::make_shared<OpenRequest>(OpenRequest{
      std::string(name), prefetchConflictData, std::move(onConflict), std::move(onOpened)});
  // Refusals are posted, so onOpened does not run before openSavedGame() has returned.
  auto refuse = [this, request](RequestStatus status) {
    post([request, status] { request->finish(status); });
  };
  if (!state_->signedIn) return refuse(RequestStatus::AuthenticationError);
  if (!config_.enableSavedGames) {
    log_.error(
        "game services: saved games are not enabled; set enableSavedGames in the configuration "
        "passed to initialize()");
    return refuse(RequestStatus::BadInputError);
  }
  // The conflict callback is required from the start, because a conflict found later could not be
  // settled without it and the open would never finish.
  if (!validId(request->name) || !request->onConflict) {
    log_.warning("game services: refused to open saved game \"" + request->name +
                 "\" (a name of 1 to 100 letters, digits or -._~ and a conflict callback are "
                 "needed)");
    return refuse(RequestStatus::BadInputError);
  }
  worker_->send({"GET", state_->playerPath() + "/saves/" + request->name, "", state_->secret, true,
                 [this, request](int status, const std::string& body) {
                   continueOpen(request, status, body);
                 }});
}

// On the main thread, with the server's view of the saved game: report its conflict, or
// complete the open.
void NetworkGameServices::continueOpen(const std::shared_ptr<OpenRequest>& request, int status,
                                       const std::string& body) {
  // The worker has already repeated the request where that could help, so a failure here ends the
  // open, also when it comes from a resolve.
  if (status != 200) {
    log_.warning("game services: opening \"" + request->name + "\" failed (" +
                 (status == 0 ? std::string("no answer") : "HTTP " + std::to_string(status)) + ")");
    return request->finish(statusOf(status));
  }
  json reply = parsed(body);
  const json conflict = reply.value("conflict", json());
  // A missing conflict reads as null and goes on to the plain open below.
  if (conflict.is_object()) {
    // Builds one side for the callback. With prefetch, missing or undecodable data becomes empty
    // bytes; without it, data stays nullopt. The handle is 0, so a side can be chosen but not read
    // or committed to.
    auto side = [&](const char* key, std::optional<Bytes>& data) {
      const json v = conflict.value(key, json::object());
      if (request->prefetch) data = decodeBase64(text(v, "data")).value_or(Bytes{});
      return SavedGame{request->name, text(v, "description"), number(v, "version"),
                       number(v, "playedMs"), 0};
    };
    std::optional<Bytes> originalData, unmergedData;
    SavedGame original = side("original", originalData);
    SavedGame unmerged = side("unmerged", unmergedData);
    // Held by pointer, so that copies of the resolver share one flag and only the first choice
    // counts.
    auto chosenOnce = std::make_shared<bool>(false);
    ConflictResolver resolver([this, weak = std::weak_ptr<bool>(state_->alive), request, chosenOnce,
                               o = original.version,
                               u = unmerged.version](const SavedGame& chosen) {
      // The weak pointer is tested before any member is used, because `this` may be gone by the
      // time the game chooses.
      if (weak.expired() || *chosenOnce) return;
      *chosenOnce = true;
      // With versions 4 and 5 in conflict, choosing 5 sends keep 5, while choosing 6 ends the open
      // with BadInputError. The wrong choice has used up the resolver, so the game must open
      // again.
      if (chosen.version != o && chosen.version != u) {
        log_.error("game services: the resolver chose version " + std::to_string(chosen.version) +
                   ", which is neither of the conflicting versions " + std::to_string(o) + " and " +
                   std::to_string(u));
        return post([request] { request->finish(RequestStatus::BadInputError); });
      }
      json choice = {{"original", o}, {"unmerged", u}, {"keep", chosen.version}};
      // The answer comes back through continueOpen(), so if the server reports a further conflict,
      // onConflict is called again with a new resolver.
      worker_->send({"POST", state_->playerPath() + "/saves/" + request->name + "/resolve",
                     choice.dump(), state_->secret, true /* a second resolve changes nothing */,
                     [this, request](int status, const std::string& body) {
                       continueOpen(request, status, body);
                     }});
    });
    if (request->onConflict)
      request->onConflict(resolver, original, originalData, unmerged, unmergedData);
    // The open stays unfinished here: onOpened runs only after the game has used the resolver.
    return;
  }
  const json head = reply.value("head", json::object());
  // Each completed open gets its own handle, so opening the same name twice gives two entries,
  // each with its own base version.
  const std::uint64_t handle = state_->nextHandle++;
  // Without a head in the reply, the version reads as 0, which readSavedGame() takes as a game
  // with no data yet.
  state_->open[handle] = {request->name, number(head, "version")};
  request->finish(RequestStatus::Success,
                  SavedGame{request->name, text(head, "description"), number(head, "version"),
                            number(head, "playedMs"), handle});
}

// Fetches the version that was opened, even if another device has committed a newer one since. The
// handle stays open, so the game can read again or commit afterwards.
void NetworkGameServices::readSavedGame(const SavedGame& game, ReadCallback done) {
  auto it = state_->open.find(game.handle);
  if (!state_->signedIn || it == state_->open.end()) {
    if (state_->signedIn) log_.warning("game services: read of a saved game that is not open");
    const RequestStatus status =
        state_->signedIn ? RequestStatus::BadInputError : RequestStatus::AuthenticationError;
    return post([done, status] {
      if (done) done(status, {});
    });
  }
  // A copy, so nothing below depends on the map entry, which a commit's reply may erase.
  const State::OpenGame opened = it->second;
  if (opened.base == 0)  // never committed: nothing to fetch
    return post([done] {
      if (done) done(RequestStatus::Success, {});
    });
  worker_->send(
      {"GET",
       state_->playerPath() + "/saves/" + opened.name + "/versions/" + std::to_string(opened.base),
       "", state_->secret, true, [done](int status, const std::string& body) {
         if (status != 200) {
           if (done) done(statusOf(status), {});
           return;
         }
         // Data that cannot be decoded is reported as InternalError, so the game does not mistake
         // it for an empty save.
         auto data = decodeBase64(text(parsed(body), "data"));
         if (done)
           done(data ? RequestStatus::Success : RequestStatus::InternalError,
                data.value_or(Bytes{}));
       }});
}

void NetworkGameServices::commitUpdate(const SavedGame& game, const SavedGameMetadataUpdate& update,
                                       Bytes data, CommitCallback done) {
  auto it = state_->open.find(game.handle);
  // The size is that of the raw bytes, before encoding: exactly 524288 bytes pass and one more is
  // refused.
  if (!state_->signedIn || it == state_->open.end() || data.size() > kMaxSavedGameBytes) {
    if (state_->signedIn)
      log_.warning(it == state_->open.end()
                       ? "game services: commit of a saved game that is not open"
                       : "game services: commit larger than the server's 512 KiB refused");
    const RequestStatus status =
        state_->signedIn ? RequestStatus::BadInputError : RequestStatus::AuthenticationError;
    return post([done, status] {
      if (done) done(status, {});
    });
  }
  const std::uint64_t handle = game.handle;
  const State::OpenGame opened = it->second;
  // Base64 makes the data a third larger: a full 524288 bytes become 699052 characters in the
  // body.
  json body = {{"baseVersion", opened.base}, {"data", encodeBase64(data)}};
  // A field the game did not set is left out of the body instead of being sent as empty or 0.
  if (update.description) body["description"] = *update.description;
  if (update.playedTimeMs) body["playedMs"] = *update.playedTimeMs;
  // Sent once: a commit whose answer was lost may have been applied, and sending it again
  // would only make a conflict with itself.
  worker_->send(
      {"POST", state_->playerPath() + "/saves/" + opened.name + "/commits", body.dump(),
       state_->secret, false, [this, handle, opened, done](int status, const std::string& raw) {
         json reply = parsed(raw);
         // On failure the handle stays open with the same base version, so the game can commit
         // again without a new open.
         if (status != 201 && status != 409) {
           log_.warning(
               "game services: commit of \"" + opened.name + "\" failed (" +
               (status == 0 ? std::string("no answer") : "HTTP " + std::to_string(status)) + ")");
           if (done) done(statusOf(status), {});
           return;
         }
         // A commit that reached the server closes the game. Its base version is out of date now,
         // and a further commit needs a new open.
         state_->open.erase(handle);
         // 409: the server keeps the commit as the unmerged side of a conflict,
         // which the next open reports; the data is safe either way.
         const json v =
             status == 201
                 ? reply.value("version", json::object())
                 : reply.value("conflict", json::object()).value("unmerged", json::object());
         if (status == 409)
           log_.info("game services: \"" + opened.name +
                     "\" was committed on another device meanwhile; the next open "
                     "resolves the conflict");
         // Success is also the answer to a 409; the result then describes the unmerged side.
         // Handle 0 marks it as closed.
         if (done)
           done(RequestStatus::Success, SavedGame{opened.name, text(v, "description"),
                                                  number(v, "version"), number(v, "playedMs"), 0});
       }});
}

}  // namespace sky
