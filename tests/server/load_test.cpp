// A bounded load test on loopback: simulated players, each with a connection of its own,
// sign in, then report scores and commit their saved game (open, commit on the version
// read) and now and then read the leaderboard, until the time is up. Prints requests per
// second, p50/p99 latency and errors for each store; fails on any error.
//
//   SKY_LOAD_PLAYERS (default 20, at most 500), SKY_LOAD_SECONDS (default 2, at most 120).
// The figures in the issue note come from 200 players for 60 s against the release build:
//   SKY_LOAD_PLAYERS=200 SKY_LOAD_SECONDS=60
//   SKYSWAT_SERVICES_BINARY=build/release/apps/skyswat-services/skyswat-services
//   build/release/tests/server/test_server_load   (the three on one command line)
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/validation.h"
#include "tests/support/temp_folder.h"
#include "tests/support/services_backends.h"

namespace skyserver::testing {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

int setting(const char* name, int fallback, int most) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : fallback;
  return std::clamp(n, 1, most);
}

class LoadTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LoadTest, PlayersSignInReportAndCommitWithoutErrors) {
  sky::testing::TempFolder temp;
  std::string skip;
  const std::string db = sky::testing::freshStore(GetParam(), temp.path(), skip);
  if (db.empty()) GTEST_SKIP() << skip;
  const int players = setting("SKY_LOAD_PLAYERS", 20, 500);
  const int seconds = setting("SKY_LOAD_SECONDS", 2, 120);
  // The limits are for the open internet; here every player comes from one address.
  sky::testing::ServicesProcess server(db, temp.file("server.log"),
                                       {"--threads", std::to_string(players + 8), "--rate-address",
                                        "1000000", "--rate-player", "100000"});
  ASSERT_TRUE(server.start());

  std::mutex mutex;
  std::vector<double> latenciesMs;
  std::atomic<int> errors{0};
  std::string firstError;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  auto player = [&](int index) {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(30, 0);
    std::vector<double> mine;
    auto timed = [&](auto request, std::initializer_list<int> ok) -> std::optional<json> {
      const auto start = Clock::now();
      httplib::Result r = request();
      mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!r || std::find(ok.begin(), ok.end(), r->status) == ok.end()) {
        std::lock_guard lock(mutex);
        if (errors++ == 0)
          firstError = r ? std::to_string(r->status) + " " + r->body
                         : "no answer (" + httplib::to_string(r.error()) + ") after " +
                               std::to_string(static_cast<int>(mine.back())) + " ms";
        return std::nullopt;
      }
      return json::parse(r->body, nullptr, false);
    };
    auto signIn = timed(
        [&] {
          return c.Post("/v1/sign-in", json{{"name", "P" + std::to_string(index)}}.dump(),
                        "application/json");
        },
        {201});
    if (!signIn) return;
    const httplib::Headers auth{
        {"Authorization", "Bearer " + (*signIn)["secret"].get<std::string>()}};
    const std::string save =
        "/v1/players/" + (*signIn)["playerId"].get<std::string>() + "/saves/SaveGame";
    for (int round = 0; Clock::now() < deadline; ++round) {
      const int score = (index * 7919 + round * 104729) % 100000;
      timed(
          [&] {
            return c.Post("/v1/leaderboards/highscore/scores", auth, json{{"score", score}}.dump(),
                          "application/json");
          },
          {201});
      auto opened = timed([&] { return c.Get(save.c_str(), auth); }, {200});
      if (opened) {
        const std::int64_t base = (*opened)["head"]["version"];
        const std::string data =
            encodeBase64(std::to_string(score) + "|" + std::to_string(round % 9));
        timed(
            [&] {
              return c.Post((save + "/commits").c_str(), auth,
                            json{{"baseVersion", base}, {"data", data}}.dump(), "application/json");
            },
            {201});
      }
      if (round % 5 == 0)
        timed([&] { return c.Get("/v1/leaderboards/highscore/top?limit=10", auth); }, {200});
    }
    std::lock_guard lock(mutex);
    latenciesMs.insert(latenciesMs.end(), mine.begin(), mine.end());
  };
  const auto began = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < players; ++i) threads.emplace_back(player, i);
  for (std::thread& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
  EXPECT_EQ(server.kill(SIGTERM), 0);

  ASSERT_FALSE(latenciesMs.empty());
  std::sort(latenciesMs.begin(), latenciesMs.end());
  auto percentile = [&](double p) {
    return latenciesMs[std::min(latenciesMs.size() - 1,
                                static_cast<size_t>(p * static_cast<double>(latenciesMs.size())))];
  };
  std::printf(
      "load %s: %d players, %.1f s, %zu requests, %.0f requests/s, p50 %.1f ms, p99 %.1f ms, "
      "%d errors\n",
      GetParam().c_str(), players, elapsed, latenciesMs.size(),
      static_cast<double>(latenciesMs.size()) / elapsed, percentile(0.5), percentile(0.99),
      errors.load());
  EXPECT_EQ(errors.load(), 0) << "first error: " << firstError;
}

INSTANTIATE_TEST_SUITE_P(Stores, LoadTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace skyserver::testing
