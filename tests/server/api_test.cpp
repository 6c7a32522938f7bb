// The HTTP API on both stores: leaderboards, achievements, saved games with conflicts, and
// the table of hostile requests.
#include <sys/socket.h>

#include "server/auth.h"
#include "server/postgres_connection.h"
#include "server/validation.h"
#include "tests/server/server_fixture.h"

namespace skyserver::testing {
namespace {

using ApiTest = ServerTest;

// Ann posts twice, but the board holds one entry per player with that player's best, so four posts
// leave Bob 900, Ann 700 and Cid 700, ranked 1, 2 and 2.
TEST_P(ApiTest, TwoPlayersScoresRankOnOneBoard) {
  start();
  Caller ann = signIn("Ann"), bob = signIn("Bob"), cid = signIn("Cid");
  const std::string board = "/v1/leaderboards/highscore/";
  // Only the first element names std::pair; the list's type is deduced from it and the other
  // braces convert to it, so it must stay spelled out.
  for (auto [who, score] : {std::pair{ann, 500}, {bob, 900}, {ann, 700}, {cid, 700}})
    EXPECT_EQ(call("POST", board + "scores", json{{"score", score}}, who).status, 201);

  Answer top = call("GET", board + "top?limit=10", "", ann.secret);
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["entries"].size(), 3u);
  EXPECT_EQ(top.body["entries"][0]["name"], "Bob");
  EXPECT_EQ(top.body["entries"][0]["rank"], 1);
  // Equal bests share a rank; Ann's best is her 700, not her first 500.
  EXPECT_EQ(top.body["entries"][1]["rank"], 2);
  EXPECT_EQ(top.body["entries"][2]["rank"], 2);
  // The "player" part describes whoever's token asked, here Ann, whatever the order of the
  // entries.
  EXPECT_EQ(top.body["player"]["score"], 700);

  Answer around = call("GET", board + "around-me?span=1", "", bob.secret);
  ASSERT_EQ(around.status, 200);
  ASSERT_EQ(around.body["entries"].size(), 2u);  // Bob and the one below him
  EXPECT_EQ(around.body["entries"][0]["name"], "Bob");
  // Ann and Cid tie on 700, so the test checks the neighbour's rank and leaves open which of the
  // two it is.
  EXPECT_EQ(around.body["entries"][1]["rank"], 2);
}

// Plays two devices that both start from version 0, then settles the conflict from what the server
// reports about it.
TEST_P(ApiTest, AStaleCommitIsAConflictWithBothVersionsAndAResolutionKeepsTheChoice) {
  start();
  Caller ann = signIn("Ann");
  const std::string save = saves(ann) + "SaveGame";
  // A player who has saved nothing reads head version 0, and that is the base the first commit has
  // to name.
  ASSERT_EQ(call("GET", save, "", ann.secret).body["head"]["version"], 0);
  const std::string deviceA = encodeBase64("900|2"), deviceB = encodeBase64("700|3");
  Answer first = call("POST", save + "/commits", json{{"baseVersion", 0}, {"data", deviceA}}, ann);
  ASSERT_EQ(first.status, 201);
  // The first commit has moved the head on, so naming base 0 again is what makes this one stale.
  Answer second = call("POST", save + "/commits", json{{"baseVersion", 0}, {"data", deviceB}}, ann);
  ASSERT_EQ(second.status, 409);
  // "original" is the commit that was accepted first and "unmerged" the late one; swapping them
  // would make a client offer the wrong choice.
  EXPECT_EQ(second.body["conflict"]["original"]["data"], deviceA);
  EXPECT_EQ(second.body["conflict"]["unmerged"]["data"], deviceB);

  // The conflict has to be stored, not just reported in the 409: a plain read shows it again, with
  // the version numbers that resolving needs.
  Answer open = call("GET", save, "", ann.secret);
  ASSERT_TRUE(open.body["conflict"].is_object());
  const auto original = open.body["conflict"]["original"]["version"].get<std::int64_t>();
  const auto unmerged = open.body["conflict"]["unmerged"]["version"].get<std::int64_t>();
  Answer resolved =
      call("POST", save + "/resolve",
           json{{"original", original}, {"unmerged", unmerged}, {"keep", unmerged}}, ann);
  ASSERT_EQ(resolved.status, 200);
  EXPECT_TRUE(resolved.body["conflict"].is_null());
  // Keeping the unmerged side makes that version the head under its own number; no third version
  // is created for it.
  EXPECT_EQ(resolved.body["head"]["version"], unmerged);
  Answer data = call("GET", save + "/versions/" + std::to_string(unmerged), "", ann.secret);
  EXPECT_EQ(data.body["data"], deviceB);
  // A second device resolving the same conflict changes nothing.
  Answer again =
      call("POST", save + "/resolve",
           json{{"original", original}, {"unmerged", unmerged}, {"keep", original}}, ann);
  // This request asks for the original instead, so an unchanged head shows that the first
  // resolution stands and a late choice cannot overturn it.
  EXPECT_EQ(again.body["resolved"], false);
  EXPECT_EQ(again.body["head"]["version"], unmerged);
}

TEST_P(ApiTest, AchievementsUnlockAndIncrementUpToTheirTotal) {
  start();
  Caller ann = signIn("Ann");
  const std::string base = "/v1/players/" + ann.playerId + "/achievements";
  // The unlock takes no values, yet an empty JSON object is sent as its body.
  EXPECT_EQ(call("POST", base + "/first-kill/unlock", json::object(), ann).status, 200);
  Answer steps =
      call("POST", base + "/hundred/increment", json{{"steps", 60}, {"totalSteps", 100}}, ann);
  EXPECT_EQ(steps.body["achievement"]["unlocked"], false);
  // The second 60 would bring the sum to 120; the count stops at the total of 100, and reaching it
  // unlocks the achievement.
  steps = call("POST", base + "/hundred/increment", json{{"steps", 60}, {"totalSteps", 100}}, ann);
  EXPECT_EQ(steps.body["achievement"]["steps"], 100);
  EXPECT_EQ(steps.body["achievement"]["unlocked"], true);
  Answer list = call("GET", base, "", ann.secret);
  // The two entries are first-kill and hundred, both created by their first use in this test.
  ASSERT_EQ(list.body["achievements"].size(), 2u);
}

// Every hostile request gets its status, and the other player's data stays as it was.
TEST_P(ApiTest, HostileRequestsAreRefusedAndOtherPlayersDataStays) {
  start();
  Caller ann = signIn("Ann"), eve = signIn("Eve");
  const std::string annSave = saves(ann) + "SaveGame";
  ASSERT_EQ(call("POST", annSave + "/commits",
                 json{{"baseVersion", 0}, {"data", encodeBase64("950|2")}}, ann)
                .status,
            201);
  ASSERT_EQ(call("POST", "/v1/leaderboards/hs/scores", json{{"score", 950}}, ann).status, 201);

  // This is well-formed hex that no sign-in handed out, so it has to fail at the lookup, while the
  // 'z' token further down is not hex at all.
  const std::string forged(64, 'a');
  // The brackets balance, so this is valid JSON syntax and its depth of 200 is what stands out.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // The name alone fills 10 MiB, and the JSON around it takes the body a few bytes past that.
  const std::string huge = "{\"name\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
  // Bodies are kept as raw text so that a case can hold what the json type could not produce, such
  // as broken syntax, a number beyond 64 bits or bad UTF-8.
  struct Case {
    const char* what;
    std::string method, path, body, secret;
    int status;
  };
  // The statuses follow a pattern: 401 for no valid token, 403 for another player's data, 400 for
  // a body that cannot be parsed, 413 for size, 422 for a readable request with an unacceptable
  // value, and 428 for a missing baseVersion. The score limits are probed one step outside the
  // 32-bit range, at 2147483648 and -2147483649. In the UTF-8 case, C3 opens a two-byte character
  // but 28 cannot continue it.
  const Case cases[] = {
      {"another player's saved game, read", "GET", annSave, "", eve.secret, 403},
      {"another player's saved game, versions", "GET", annSave + "/versions/1", "", eve.secret,
       403},
      {"another player's saved game, commit", "POST", annSave + "/commits",
       json{{"baseVersion", 1}, {"data", encodeBase64("0|0")}}.dump(), eve.secret, 403},
      {"another player's saved game, resolve", "POST", annSave + "/resolve",
       json{{"original", 1}, {"unmerged", 1}, {"keep", 1}}.dump(), eve.secret, 403},
      {"a score in another player's name", "POST", "/v1/leaderboards/hs/scores",
       json{{"score", 99999}, {"playerId", ann.playerId}}.dump(), eve.secret, 403},
      {"no token", "GET", annSave, "", "", 401},
      {"a forged token", "GET", annSave, "", forged, 401},
      {"a token that is not hex", "GET", "/v1/leaderboards/hs/top", "", std::string(64, 'z'), 401},
      {"a score of 2^31", "POST", "/v1/leaderboards/hs/scores", R"({"score":2147483648})",
       eve.secret, 422},
      {"a score below -2^31", "POST", "/v1/leaderboards/hs/scores", R"({"score":-2147483649})",
       eve.secret, 422},
      {"a score beyond 64 bits", "POST", "/v1/leaderboards/hs/scores",
       R"({"score":99999999999999999999999})", eve.secret, 422},
      {"a score that is not whole", "POST", "/v1/leaderboards/hs/scores", R"({"score":1.5})",
       eve.secret, 422},
      {"a 10 MiB body", "POST", "/v1/sign-in", huge, eve.secret, 413},
      {"a deep JSON nesting", "POST", "/v1/sign-in", deep, eve.secret, 400},
      {"a body that is not JSON", "POST", "/v1/sign-in", "{name:", eve.secret, 400},
      {"a name too long", "POST", "/v1/sign-in", json{{"name", std::string(33, 'n')}}.dump(),
       eve.secret, 422},
      {"a name of bad UTF-8", "POST", "/v1/sign-in", "{\"name\":\"\xC3\x28\"}", eve.secret, 422},
      {"SQL in a leaderboard id", "GET", "/v1/leaderboards/hs'%20OR%201=1--/top", "", eve.secret,
       422},
      {"a commit without its version", "POST", saves(eve) + "SaveGame/commits",
       json{{"data", encodeBase64("1|1")}}.dump(), eve.secret, 428},
      {"a commit on a version that never was", "POST", saves(eve) + "SaveGame/commits",
       json{{"baseVersion", 42}, {"data", encodeBase64("1|1")}}.dump(), eve.secret, 422},
      {"data that is not base64", "POST", saves(eve) + "SaveGame/commits",
       json{{"baseVersion", 0}, {"data", "!!"}}.dump(), eve.secret, 422},
  };
  // The cases run in order on one server and one store, so anything a refused request left behind
  // would show in the checks after the loop.
  for (const Case& c : cases) {
    Answer a = call(c.method, c.path, c.body, c.secret);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
    // A reply that is not JSON parses to a discarded value, which is no object, so this also fails
    // on a plain-text error page.
    EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << c.what;
  }

  // SQL in a name is only a name.
  Answer sql = call("POST", "/v1/sign-in", json{{"name", "x'); DROP TABLE players;--"}}.dump());
  EXPECT_EQ(sql.status, 201);
  EXPECT_EQ(sql.body["name"], "x'); DROP TABLE players;--");

  Answer open = call("GET", annSave, "", ann.secret);
  // Eve's commit named base 1, Ann's true head, so it was not stale; had it been let through, the
  // head would have moved.
  EXPECT_EQ(open.body["head"]["version"], 1);
  EXPECT_TRUE(open.body["conflict"].is_null());
  EXPECT_EQ(call("GET", annSave + "/versions/1", "", ann.secret).body["data"],
            encodeBase64("950|2"));
  Answer top = call("GET", "/v1/leaderboards/hs/top", "", ann.secret);
  // One entry means that none of Eve's refused scores reached the board, under her own name or
  // Ann's.
  ASSERT_EQ(top.body["entries"].size(), 1u);
  EXPECT_EQ(top.body["entries"][0]["playerId"], ann.playerId);
  EXPECT_EQ(top.body["entries"][0]["score"], 950);
}

TEST_P(ApiTest, AFloodFromOneAddressIsHeldBackWithRetryAfter) {
  // The limits must be set before start(), which hands the options to the server.
  options.limits.addressPerSecond = 5;
  options.limits.addressBurst = 20;
  start();
  int refused = 0;
  std::string retryAfter;
  for (int i = 0; i < 60; ++i) {
    Answer a = call("GET", "/health");
    if (a.status == 429) {
      ++refused;
      retryAfter = a.retryAfter;
    } else {
      EXPECT_EQ(a.status, 200);
    }
  }
  // With a burst of 20 and 5 more each second, a loop that takes one second lets about 25 of the
  // 60 through. Asking for only 30 refusals leaves room for a slow machine.
  EXPECT_GE(refused, 30);
  // atoi turns an empty string into 0, so a missing Retry-After header fails here too.
  EXPECT_GE(std::atoi(retryAfter.c_str()), 1);
}

TEST_P(ApiTest, APlayerOverTheirRateIsHeldBackWhileOthersGoOn) {
  options.limits.playerPerSecond = 2;
  options.limits.playerBurst = 5;
  start();
  Caller ann = signIn("Ann"), bob = signIn("Bob");
  int refused = 0;
  for (int i = 0; i < 15; ++i)
    if (call("GET", "/v1/leaderboards/hs/top", "", ann.secret).status == 429) ++refused;
  // Of 15 requests, 7 may pass: the burst of 5 and about one second's refill of 2.
  EXPECT_GE(refused, 8);
  // Bob calls from the same address as Ann, so his 200 shows that her refusals were counted
  // against her and not the address.
  EXPECT_EQ(call("GET", "/v1/leaderboards/hs/top", "", bob.secret).status, 200);
}

TEST_P(ApiTest, SecretsAreNeitherLoggedNorStoredInTheClear) {
  start();
  Caller ann = signIn("Ann");
  call("GET", "/v1/leaderboards/hs/top", "", ann.secret);
  // The order matters: stop() makes run() return, join() waits for that, and only then may the
  // server that the thread uses be destroyed. The files are read once it is gone, and TearDown
  // copes with the null pointer and the joined thread.
  server->stop();
  thread.join();
  server.reset();
  EXPECT_EQ(sky::testing::fileText(temp.file("server.log")).find(ann.secret), std::string::npos);
  if (GetParam() == "sqlite") {
    std::string all;
    // SQLite can hold committed rows in the write-ahead log until a checkpoint, so the main file
    // alone might miss them.
    for (const char* f : {"services.db", "services.db-wal"})
      all += sky::testing::fileText(temp.file(f));
    EXPECT_EQ(all.find(ann.secret), std::string::npos);
    EXPECT_NE(all.find(ann.playerId), std::string::npos);  // the files were read
  } else {
    PostgresConnection db(options.db);
    std::string all;
    // The three columns are joined into one text for each row; in SQL a null in one makes the
    // whole result null, which value_or turns into an empty string.
    for (const SqlRow& row : db.query("SELECT id || name || token_hash FROM players", {}))
      all += row[0].value_or("");
    EXPECT_EQ(all.find(ann.secret), std::string::npos);
    // Finding the hash proves that Ann's row was read, without which the check above would pass on
    // an empty result.
    EXPECT_NE(all.find(hashSecret(ann.secret)), std::string::npos);
  }
}

TEST_P(ApiTest, AClientThatStopsSendingIsDropped) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the time-out does not depend on the store";
  options.readTimeoutSeconds = 1;
  start();
  // A raw socket is used because the HTTP client would send the whole body.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server->port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The header promises 100 bytes and one follows, so the server is left waiting for the other 99.
  const std::string partial =
      "POST /v1/sign-in HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{";
  send(s, partial.data(), partial.size(), 0);
  // Without this limit a server that never hangs up would block recv, and the test, for good.
  timeval wait{5, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[512];
  const auto start = std::chrono::steady_clock::now();
  // Reads past any answer until the server closes the connection or the wait runs out.
  while (recv(s, buffer, sizeof buffer, 0) > 0) {
  }
  // The bound lies between the server's 1 second and the socket's own 5, so a recv that merely
  // timed out here cannot pass as a dropped connection.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  close(s);
}

// Each test runs once per store, and GetParam() returns the name given here.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::Values("sqlite", "postgresql"), backendName);

}  // namespace
}  // namespace skyserver::testing
