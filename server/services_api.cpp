/*
 * Turns HTTP requests into store calls, and their results or failures into JSON replies. install()
 * registers the routes, and wrap() runs the shared steps before each handler: address limit, then
 * secret and player limit where they apply, then the body's UTF-8, depth and JSON checks. The
 * handler reads path, player and fields from the Context this leaves. Helpers and handlers refuse
 * by throwing Refusal, which wrap() turns into a status and an error body; a StoreError becomes
 * 503, and other exceptions go to the server's exception handler.
 */
#include "server/services_api.h"

#include <httplib.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "server/auth.h"
#include "server/server_log.h"
#include "server/store.h"
#include "server/validation.h"

namespace skyserver {

using json = nlohmann::json;

namespace {

// A request refused with `status`; the message goes back as {"error": message}.
struct Refusal {
  int status;
  std::string message;
  // Fields sent beside "error", such as the two sides of a conflict in a 409.
  json extra = json::object();
  // Seconds for the Retry-After header; 0 leaves the header out.
  int retryAfter = 0;
};

struct Reply {
  int status = 200;
  json body;
};

// Fallback text for failures that bring no message of their own, mainly the statuses the HTTP
// library sets itself, such as 404 for an unmatched path or 413 for a large body.
std::string statusText(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 401:
      return "a player's secret is needed (Authorization: Bearer <secret>)";
    case 403:
      return "forbidden";
    case 404:
      return "no such route";
    case 405:
      return "method not allowed";
    case 408:
      return "request timed out";
    case 413:
      return "the request body is too large";
    case 414:
      return "the request line is too long";
    case 429:
      return "too many requests";
    case 500:
      return "internal error";
    case 503:
      return "the store is unavailable";
    default:
      return "error";
  }
}

// `withData` is false for lists and commit replies, which keeps the saved-game data out of them; a
// client fetches it by version number.
json versionJson(const Version& v, bool withData) {
  json j = {{"version", v.version},   {"parent", v.parent},
            {"state", v.state},       {"description", v.description},
            {"playedMs", v.playedMs}, {"committedAt", v.committedAt}};
  if (withData) j["data"] = v.data;
  return j;
}

json entryJson(const BoardEntry& e) {
  return {{"rank", e.rank}, {"playerId", e.playerId}, {"name", e.name}, {"score", e.score}};
}

json achievementJson(const Achievement& a) {
  return {{"id", a.id}, {"steps", a.steps}, {"unlocked", a.unlocked}};
}

// "head" comes without data. "conflict" stays null unless there is an unmerged version; then both
// sides carry their data, so the client can merge them without further requests.
json openJson(const std::string& name, const OpenState& s) {
  json j = {{"name", name}, {"head", versionJson(s.head, false)}, {"conflict", nullptr}};
  if (s.unmerged)
    j["conflict"] = {{"original", versionJson(s.head, true)},
                     {"unmerged", versionJson(*s.unmerged, true)}};
  return j;
}

// Returns its own argument, so a handler can check and bind in one line. The reference lives as
// long as `text`, which for the routes is a string held in the Context.
const std::string& id(const std::string& text, const char* what) {
  if (!validId(text))
    throw Refusal{422,
                  std::string(what) + " must be 1 to 100 of the characters A-Z a-z 0-9 - . _ ~"};
  return text;
}

// An integer field within [low, high]; nullopt when absent and not required.
std::optional<std::int64_t> integer(const json& body, const char* key, std::int64_t low,
                                    std::int64_t high, bool required = true) {
  auto it = body.find(key);
  // An explicit null counts as absent, so {"playedMs": null} behaves like leaving the field out.
  if (it == body.end() || it->is_null()) {
    if (required) throw Refusal{422, std::string("\"") + key + "\" is missing"};
    return std::nullopt;
  }
  bool inRange = false;
  std::int64_t value = 0;
  // The parser stores non-negative integers as unsigned, so this branch must come first. Comparing
  // with `high` before trusting the cast refuses 9223372036854775808 against kInt64Max; cast
  // first, it would wrap to a negative number.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    inRange = u <= static_cast<std::uint64_t>(high) && static_cast<std::int64_t>(u) >= low;
    value = static_cast<std::int64_t>(u);
  } else if (it->is_number_integer()) {
    value = it->get<std::int64_t>();
    inRange = value >= low && value <= high;
  } else {
    // Numbers with a fraction or exponent are refused too: 5.0 is parsed as floating point, not as
    // an integer.
    throw Refusal{422, std::string("\"") + key + "\" must be an integer"};
  }
  if (!inRange)
    throw Refusal{422, std::string("\"") + key + "\" must be between " + std::to_string(low) +
                           " and " + std::to_string(high)};
  return value;
}

// Same rules for absent and null as integer(). An empty string counts as present, and length or
// content is left to the caller.
std::optional<std::string> string(const json& body, const char* key, bool required) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) throw Refusal{422, std::string("\"") + key + "\" is missing"};
    return std::nullopt;
  }
  if (!it->is_string()) throw Refusal{422, std::string("\"") + key + "\" must be a string"};
  return it->get<std::string>();
}

std::int64_t queryNumber(const httplib::Request& req, const char* key, std::int64_t fallback,
                         std::int64_t low, std::int64_t high) {
  // The fallback is returned without a range check, so it has to be a sensible value for the
  // route.
  if (!req.has_param(key)) return fallback;
  const std::string v = req.get_param_value(key);
  std::int64_t n = 0;
  try {
    size_t used = 0;
    n = std::stoll(v, &used);
    // stoll stops at the first character it cannot use: "10abc" gives 10 with `used` 2 of 5, and
    // is refused here. A number too large for 64 bits makes stoll throw, which ends in the same
    // 422.
    if (used != v.size()) throw std::invalid_argument(v);
  } catch (const std::exception&) {
    throw Refusal{422, std::string("?") + key + " must be an integer"};
  }
  if (n < low || n > high)
    throw Refusal{422, std::string("?") + key + " must be between " + std::to_string(low) +
                           " and " + std::to_string(high)};
  return n;
}

// Held as 64-bit values to suit integer(), which reads into 64 bits and then compares. A score of
// 2147483648 is therefore refused, not truncated.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

}  // namespace

// What a handler knows about one request. It lives on the stack of wrap()'s lambda, so references
// taken from it are good only until the handler returns.
struct ServicesApi::Context {
  const httplib::Request& req;
  std::optional<Player> player;
  json body = json::object();
  std::vector<std::string> paths;  // the route's captures; [0] is the whole path

  // at() throws when a handler asks for a capture its pattern does not have; that ends as a 500,
  // not as a read out of bounds.
  const std::string& path(int i) const { return paths.at(static_cast<size_t>(i)); }
  // The player named in the path must be the caller.
  const std::string& own(int i) const {
    // `player` is dereferenced unchecked, so only routes with Auth::Required may call this.
    // Equality with the caller's id also makes a separate validId() check of the path's player
    // unnecessary.
    const std::string& p = path(i);
    if (p != player->id) throw Refusal{403, "this is another player's data"};
    return p;
  }
};

// The store and the log are kept by reference and must outlive this object.
ServicesApi::ServicesApi(Store& store, ServerLog& log, ApiLimits limits, std::string version)
    : store_(store),
      log_(log),
      limits_(limits),
      version_(std::move(version)),
      byAddress_(limits.addressPerSecond, limits.addressBurst),
      byPlayer_(limits.playerPerSecond, limits.playerBurst) {}

// The handlers capture `this`, so the ServicesApi must outlive the server's use of them.
void ServicesApi::install(httplib::Server& server) {
  using Handler = std::function<Reply(Context&)>;
  // None ignores an Authorization header, Optional checks one if it is sent, and Required refuses
  // a request without a known secret.
  enum class Auth { None, Optional, Required };

  auto wrap = [this](Auth auth, bool hasBody, Handler handler) {
    // Captured by value: wrap() has long returned when the first request arrives, and its
    // parameters are gone.
    return [this, auth, hasBody, handler](const httplib::Request& req, httplib::Response& res) {
      Reply reply;
      try {
        // Comes first, so a request over the address limit costs no hashing and no store lookup.
        if (auto wait = byAddress_.take(req.remote_addr))
          throw Refusal{429, "too many requests from this address", json::object(), *wait};
        Context ctx{req, std::nullopt, json::object(), {}};
        for (const auto& m : req.matches) ctx.paths.push_back(m.str());
        // On an Optional route a header that is sent must be good. A mistyped secret at sign-in
        // thus gets 401 instead of silently creating a second player.
        if (auth != Auth::None && (auth == Auth::Required || req.has_header("Authorization"))) {
          auto secret = bearerSecret(req.get_header_value("Authorization"));
          if (secret) ctx.player = store_.playerByTokenHash(hashSecret(*secret));
          if (!ctx.player) throw Refusal{401, secret ? "unknown secret" : statusText(401)};
          // Counted by player id, so one player using several addresses still shares a single
          // bucket. It can only run once the secret has named the player.
          if (auto wait = byPlayer_.take(ctx.player->id))
            throw Refusal{429, "too many requests from this player", json::object(), *wait};
        }
        if (hasBody) {
          if (!validUtf8(req.body)) throw Refusal{422, "the body is not valid UTF-8"};
          // Measured on the raw text before parsing, so a deeply nested body is turned away before
          // the parser builds its tree.
          if (jsonDepth(req.body) > limits_.maxJsonDepth)
            throw Refusal{400, "the body is nested deeper than " +
                                   std::to_string(limits_.maxJsonDepth) + " levels"};
          // An empty body leaves the default {}, so routes without required fields, such as
          // sign-in and unlock, accept a POST with no body.
          if (!req.body.empty()) {
            // The false turns off parse exceptions; a syntax error gives a discarded value
            // instead, tested on the next line.
            ctx.body = json::parse(req.body, nullptr, false);
            if (ctx.body.is_discarded()) throw Refusal{400, "the body is not JSON"};
            if (!ctx.body.is_object()) throw Refusal{400, "the body must be a JSON object"};
          }
        }
        reply = handler(ctx);
      } catch (const Refusal& r) {
        reply.status = r.status;
        reply.body = r.extra;
        // Set after `extra` is copied in, since the copy replaces the whole body and would drop
        // the message.
        reply.body["error"] = r.message;
        if (r.retryAfter > 0) res.set_header("Retry-After", std::to_string(r.retryAfter));
        if (r.status == 401) res.set_header("WWW-Authenticate", "Bearer");
      } catch (const StoreError& e) {
        // The detail goes to the log only; the client gets the general 503 text.
        log_.error(std::string("store: ") + e.what());
        reply = {503, {{"error", statusText(503)}}};
      }
      res.status = reply.status;
      // Replies can hold a player's secret or saved data, so no cache may keep them.
      res.set_header("Cache-Control", "no-store");
      res.set_content(reply.body.dump(), "application/json");
    };
  };

  server.set_payload_max_length(limits_.maxBodyBytes);
  // Runs for error replies from wrap() as well as for the library's own. Only an empty body is
  // filled in, which keeps the specific message of a Refusal.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content(json{{"error", statusText(res.status)}}.dump(), "application/json");
  });
  // Reached by what wrap() does not catch, such as std::out_of_range from Context::path(). The
  // cause is logged and the client sees only "internal error".
  server.set_exception_handler(
      [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
          std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        log_.error("request failed: " + what);
        res.status = 500;
        res.set_content(json{{"error", statusText(500)}}.dump(), "application/json");
      });
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    log_.info(req.remote_addr + " " + req.method + " " + req.path + " " +
              std::to_string(res.status));
  });

  // ---- health and sign-in ----
  server.Get(
      "/health", wrap(Auth::None, false, [this](Context&) {
        // The result is not used; the call matters because a StoreError from it turns the reply
        // into 503.
        store_.entryOf("health", "health");  // the store answers
        return Reply{200, {{"status", "ok"}, {"store", store_.kind()}, {"version", version_}}};
      }));

  server.Post("/v1/sign-in", wrap(Auth::Optional, true, [this](Context& c) {
                auto name = string(c.body, "name", false);
                if (name)
                  if (auto problem = nameProblem(*name)) throw Refusal{422, *problem};
                // With a known secret this confirms the player, renaming only when a different
                // name is sent. Without one it goes on to create a player.
                if (c.player) {
                  if (name && *name != c.player->name) {
                    store_.renamePlayer(c.player->id, *name);
                    c.player->name = *name;
                  }
                  return Reply{200, {{"playerId", c.player->id}, {"name", c.player->name}}};
                }
                const std::string playerId = randomHex(8), secret = randomHex(32);
                const std::string shown = name.value_or("Player");
                // The store is given only the hash. The secret itself leaves in this 201 reply and
                // is not logged, so the client has to keep it.
                store_.createPlayer(playerId, shown, hashSecret(secret));
                log_.info("new player " + playerId);
                return Reply{201, {{"playerId", playerId}, {"name", shown}, {"secret", secret}}};
              }));

  // ---- leaderboards ----
  server.Post(R"(/v1/leaderboards/([^/]+)/scores)", wrap(Auth::Required, true, [this](Context& c) {
                const std::string& board = id(c.path(1), "the leaderboard id");
                // "playerId" may be left out; when sent, it must match the caller, and the score
                // goes to the caller's id either way.
                if (auto who = string(c.body, "playerId", false); who && *who != c.player->id)
                  throw Refusal{403, "a score can only be reported in the caller's own name"};
                const std::int64_t score = *integer(c.body, "score", kInt32Min, kInt32Max);
                store_.addScore(board, c.player->id, score);
                // Read back after the score is added, so the reply shows the player's entry on the
                // board rather than an echo of the score sent.
                auto best = store_.entryOf(board, c.player->id);
                return Reply{201, {{"recorded", true}, {"best", best ? entryJson(*best) : json()}}};
              }));

  server.Get(R"(/v1/leaderboards/([^/]+)/top)", wrap(Auth::Required, false, [this](Context& c) {
               const std::string& board = id(c.path(1), "the leaderboard id");
               const auto limit = queryNumber(c.req, "limit", 10, 1, limits_.maxPageEntries);
               json entries = json::array();
               for (const BoardEntry& e : store_.top(board, limit)) entries.push_back(entryJson(e));
               // Looked up separately, so the caller's entry is reported even when it lies below
               // the page; null when there is none.
               auto mine = store_.entryOf(board, c.player->id);
               return Reply{200,
                            {{"leaderboard", board},
                             {"entries", entries},
                             {"player", mine ? entryJson(*mine) : json()}}};
             }));

  server.Get(R"(/v1/leaderboards/([^/]+)/around-me)",
             wrap(Auth::Required, false, [this](Context& c) {
               const std::string& board = id(c.path(1), "the leaderboard id");
               // With the default maxPageEntries of 100, `span` may be 1 to 25.
               const auto span = queryNumber(c.req, "span", 5, 1, limits_.maxPageEntries / 4);
               json entries = json::array();
               for (const BoardEntry& e : store_.around(board, c.player->id, span))
                 entries.push_back(entryJson(e));
               return Reply{200, {{"leaderboard", board}, {"entries", entries}}};
             }));

  // ---- achievements ----
  server.Get(R"(/v1/players/([^/]+)/achievements)", wrap(Auth::Required, false, [this](Context& c) {
               json list = json::array();
               for (const Achievement& a : store_.achievements(c.own(1)))
                 list.push_back(achievementJson(a));
               return Reply{200, {{"achievements", list}}};
             }));

  server.Post(
      R"(/v1/players/([^/]+)/achievements/([^/]+)/unlock)",
      wrap(Auth::Required, true, [this](Context& c) {
        const std::string& player = c.own(1);
        const std::string& achievement = id(c.path(2), "the achievement id");
        return Reply{200, {{"achievement", achievementJson(store_.unlock(player, achievement))}}};
      }));

  server.Post(R"(/v1/players/([^/]+)/achievements/([^/]+)/increment)",
              wrap(Auth::Required, true, [this](Context& c) {
                const std::string& player = c.own(1);
                const std::string& achievement = id(c.path(2), "the achievement id");
                // integer() throws when a required field is missing, so the dereference never
                // meets an empty optional.
                const auto steps = *integer(c.body, "steps", 1, kInt32Max);
                const auto total = *integer(c.body, "totalSteps", 1, kInt32Max);
                return Reply{200,
                             {{"achievement", achievementJson(store_.increment(player, achievement,
                                                                               steps, total))}}};
              }));

  // ---- saved games ----
  server.Get(R"(/v1/players/([^/]+)/saves)", wrap(Auth::Required, false, [this](Context& c) {
               json list = json::array();
               for (const SaveSummary& s : store_.saves(c.own(1)))
                 list.push_back({{"name", s.name},
                                 {"head", s.head},
                                 {"versions", s.versions},
                                 {"unmerged", s.unmerged}});
               return Reply{200, {{"saves", list}}};
             }));

  server.Get(R"(/v1/players/([^/]+)/saves/([^/]+))",
             wrap(Auth::Required, false, [this](Context& c) {
               const std::string& player = c.own(1);
               const std::string& name = id(c.path(2), "the saved-game name");
               return Reply{200, openJson(name, store_.open(player, name))};
             }));

  server.Get(R"(/v1/players/([^/]+)/saves/([^/]+)/versions)",
             wrap(Auth::Required, false, [this](Context& c) {
               const std::string& player = c.own(1);
               const std::string& name = id(c.path(2), "the saved-game name");
               json list = json::array();
               for (const Version& v : store_.versions(player, name))
                 list.push_back(versionJson(v, false));
               return Reply{200, {{"name", name}, {"versions", list}}};
             }));

  server.Get(R"(/v1/players/([^/]+)/saves/([^/]+)/versions/([0-9]{1,18}))",
             wrap(Auth::Required, false, [this](Context& c) {
               const std::string& player = c.own(1);
               const std::string& name = id(c.path(2), "the saved-game name");
               // The route allows at most 18 digits, and 999999999999999999 fits in 64 bits, so
               // stoll cannot overflow. A longer number does not match the route at all.
               auto v = store_.version(player, name, std::stoll(c.path(3)));
               if (!v) throw Refusal{404, "no such version"};
               return Reply{200, versionJson(*v, true)};
             }));

  server.Post(R"(/v1/players/([^/]+)/saves/([^/]+)/commits)",
              wrap(Auth::Required, true, [this](Context& c) {
                const std::string& player = c.own(1);
                const std::string& name = id(c.path(2), "the saved-game name");
                // Read as optional so that its absence gives 428 with its own message, not the 422
                // of other missing fields.
                auto base = integer(c.body, "baseVersion", 0, kInt64Max, false);
                if (!base) throw Refusal{428, "a commit needs the \"baseVersion\" it was read at"};
                const std::string data = string(c.body, "data", true).value();
                // Decoded only to check the encoding and measure the size; the store is handed the
                // base64 text.
                auto bytes = decodeBase64(data);
                if (!bytes) throw Refusal{422, "\"data\" must be base64"};
                // The limit is on decoded bytes. At the default 524288, the base64 text is 699052
                // characters, which still fits the 1048576-byte body limit.
                if (bytes->size() > limits_.maxSavedGameBytes)
                  throw Refusal{422, "\"data\" is larger than " +
                                         std::to_string(limits_.maxSavedGameBytes) + " bytes"};
                auto description = string(c.body, "description", false);
                // Counts bytes, not characters: a text of two-byte letters may have 500 of them.
                if (description && (description->size() > 1000 || !validUtf8(*description)))
                  throw Refusal{422, "\"description\" must be at most 1000 bytes"};
                auto played = integer(c.body, "playedMs", 0, kInt64Max, false);
                // Fetched before the commit because its description and playing time stand in for
                // those the request leaves out.
                auto baseVersion = store_.version(player, name, *base);
                if (!baseVersion)
                  throw Refusal{422, "\"baseVersion\" " + std::to_string(*base) +
                                         " is not a version of this saved game"};
                CommitResult r = store_.commit(player, name, *base, data,
                                               description.value_or(baseVersion->description),
                                               played.value_or(baseVersion->playedMs));
                switch (r.outcome) {
                  case CommitResult::Outcome::Merged:
                    return Reply{201, {{"version", versionJson(r.committed, false)}}};
                  case CommitResult::Outcome::Conflict:
                    // The commit has been stored although the reply is an error, so the client
                    // should go on to resolve the conflict, not send the commit again. Both sides
                    // come with their data for that.
                    throw Refusal{409,
                                  "the saved game moved on since version " + std::to_string(*base) +
                                      "; this commit is kept as the unmerged side of a conflict",
                                  {{"conflict",
                                    {{"original", versionJson(r.head, true)},
                                     {"unmerged", versionJson(r.committed, true)}}}}};
                  // Leaves the switch for the 422 below: the store has the last word on the base,
                  // even after the lookup above found it.
                  case CommitResult::Outcome::UnknownBase:
                    break;
                }
                throw Refusal{422, "\"baseVersion\" is not a version of this saved game"};
              }));

  server.Post(R"(/v1/players/([^/]+)/saves/([^/]+)/resolve)",
              wrap(Auth::Required, true, [this](Context& c) {
                const std::string& player = c.own(1);
                const std::string& name = id(c.path(2), "the saved-game name");
                const auto original = *integer(c.body, "original", 0, kInt64Max);
                // Starts at 1, while "original" may be 0, so version 0 can be the head side of a
                // conflict but not the unmerged one.
                const auto unmerged = *integer(c.body, "unmerged", 1, kInt64Max);
                const auto keep = *integer(c.body, "keep", 0, kInt64Max);
                if (keep != original && keep != unmerged)
                  throw Refusal{422, "\"keep\" must be \"original\" or \"unmerged\""};
                const bool resolved = store_.resolve(player, name, original, unmerged, keep);
                // Opened again after the attempt, so the reply shows the current state. A false
                // "resolved" is still a 200, and the client must read that field and "conflict" to
                // see where it stands.
                json j = openJson(name, store_.open(player, name));
                j["resolved"] = resolved;
                return Reply{200, j};
              }));
}

}  // namespace skyserver
