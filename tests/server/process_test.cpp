// skyswat-services as a process: SIGKILL in the middle of commits loses none that was
// acknowledged and the server starts again clean; SIGTERM answers the request in flight
// and exits 0.
#include <httplib.h>

#include <atomic>
#include <map>
#include <nlohmann/json.hpp>

#include "server/validation.h"
#include "tests/support/temp_folder.h"
#include "tests/support/services_backends.h"

namespace skyserver::testing {
namespace {

using json = nlohmann::json;
using sky::testing::ServicesProcess;

class ProcessTest : public ::testing::TestWithParam<std::string> {
 protected:
  // An empty result means that the store cannot be used here, with the reason left in skip_.
  // GTEST_SKIP returns only from the function it stands in, so each test issues it itself.
  std::string store() {
    std::string skip;
    std::string db = sky::testing::freshStore(GetParam(), temp.path(), skip);
    if (db.empty()) skip_ = skip;
    return db;
  }
  sky::testing::TempFolder temp;
  std::string skip_;
};

struct Player {
  std::string id, secret;
};

// A wrong status fails the test but the body is still parsed; with no answer at all the Player
// comes back empty.
Player signIn(httplib::Client& c) {
  auto r = c.Post("/v1/sign-in", R"({"name":"Ann"})", "application/json");
  EXPECT_TRUE(r && r->status == 201);
  if (!r) return {};
  json j = json::parse(r->body);
  return {j["playerId"], j["secret"]};
}

TEST_P(ProcessTest, SigkillMidCommitLosesNoAcknowledgedCommitAndRestartsClean) {
  const std::string db = store();
  if (db.empty()) GTEST_SKIP() << skip_;
  ServicesProcess server(db, temp.file("server.log"));
  ASSERT_TRUE(server.start());
  // Declared outside the block because the same id and secret are used again after the restart,
  // which also shows that the sign-in survived the kill.
  Player ann;
  {
    httplib::Client c("127.0.0.1", server.port());
    ann = signIn(c);
  }
  const std::string save = "/v1/players/" + ann.id + "/saves/SaveGame";
  httplib::Headers auth{{"Authorization", "Bearer " + ann.secret}};

  // Commits one after another until the server dies under them; each acknowledged one is
  // remembered with its data.
  std::map<std::int64_t, std::string> acknowledged;
  // The main thread watches this counter only; the map has no lock and belongs to the writer until
  // it is joined.
  std::atomic<int> count{0};
  std::thread writer([&] {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(5, 0);
    std::int64_t base = 0;
    for (int i = 1;; ++i) {
      // The data differs in each round, "10|1" and then "20|2", so a version that came back with
      // another's content would be noticed.
      const std::string data = encodeBase64(std::to_string(i * 10) + "|" + std::to_string(i));
      auto r = c.Post((save + "/commits").c_str(), auth,
                      json{{"baseVersion", base}, {"data", data}}.dump(), "application/json");
      // The kill breaks the connection and this ends the endless loop. The commit then in flight
      // goes unrecorded, since nobody was told that it succeeded.
      if (!r || r->status != 201) return;
      // The next commit builds on the version just returned, so the chain runs without conflicts.
      base = json::parse(r->body)["version"]["version"];
      // Recorded before the count goes up, so a count of 25 guarantees 25 entries in the map.
      acknowledged[base] = data;
      ++count;
    }
  });
  while (count < 25) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // A negative result stands for death by that signal, while an orderly exit gives the exit code,
  // as with SIGTERM below.
  EXPECT_EQ(server.kill(SIGKILL), -SIGKILL);
  writer.join();
  ASSERT_GE(acknowledged.size(), 25u);

  // The same object starts again on the same store, now holding whatever the killed process left.
  ASSERT_TRUE(server.start());
  httplib::Client c("127.0.0.1", server.port());
  auto health = c.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  for (const auto& [version, data] : acknowledged) {
    auto r = c.Get((save + "/versions/" + std::to_string(version)).c_str(), auth);
    ASSERT_TRUE(r && r->status == 200) << "version " << version << " is lost";
    EXPECT_EQ(json::parse(r->body)["data"], data) << "version " << version;
  }
  auto open = c.Get(save.c_str(), auth);
  ASSERT_TRUE(open);
  // The head may be ahead of the last acknowledged version: if the kill fell between storing
  // version 31 and answering, the map ends at 30 and both are right.
  EXPECT_GE(json::parse(open->body)["head"]["version"].get<std::int64_t>(),
            acknowledged.rbegin()->first);
  EXPECT_EQ(server.kill(SIGTERM), 0);
}

TEST_P(ProcessTest, SigtermAnswersTheRequestInFlightThenExitsCleanly) {
  const std::string db = store();
  if (db.empty()) GTEST_SKIP() << skip_;
  ServicesProcess server(db, temp.file("server.log"));
  ASSERT_TRUE(server.start());
  // A request whose body is still on its way when SIGTERM comes.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string body = R"({"name":"Late"})";
  // The length is announced while the body is held back, and "Connection: close" makes the server
  // hang up after its answer, which ends the read loop below.
  const std::string head =
      "POST /v1/sign-in HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
      "Content-Type: application/json\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  send(s, head.data(), head.size(), 0);
  // Gives the server time to take in the headers, so that the request has begun when the signal
  // comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // kill() reports the exit code and so waits for the process to end, which needs the body sent
  // below; called on this thread it would hold that body back.
  std::thread stopper([&] { EXPECT_EQ(server.kill(SIGTERM), 0); });
  // Lets the signal arrive first; a body sent sooner could be answered before the shutdown began.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  send(s, body.data(), body.size(), 0);
  std::string reply;
  char buffer[1024];
  for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
  close(s);
  stopper.join();
  // rfind from position 0 tests only the start of the reply, so this is a prefix check.
  EXPECT_EQ(reply.rfind("HTTP/1.1 201", 0), 0u) << reply;
  // Read after the join, when the process has exited and its last log line is written.
  EXPECT_NE(sky::testing::fileText(server.logFile()).find("stopped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, ProcessTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace skyserver::testing
