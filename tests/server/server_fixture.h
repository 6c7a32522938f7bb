// A skyswat-services server in this test process on a loopback port of its own, on a fresh
// store of the backend the test is given ("sqlite" or "postgresql"), and a small HTTP
// client that speaks its JSON.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/server_log.h"
#include "server/services_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/services_backends.h"

namespace skyserver::testing {

using json = nlohmann::json;

// A status of 0 means that no HTTP answer came, so a comparison with an expected status fails
// instead of crashing.
struct Answer {
  int status = 0;
  json body;
  std::string retryAfter;
};

// What a sign-in returned: the id goes into paths, the secret into the Authorization header.
struct Caller {
  std::string playerId;
  std::string secret;
};

class ServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Starts the server; call at the start of each test (after changing `options`).
  void start() {
    std::string skip;
    options.db = sky::testing::freshStore(GetParam(), temp.path(), skip);
    if (options.db.empty()) GTEST_SKIP() << skip;
    options.host = "127.0.0.1";
    // Port 0 lets the system pick a free one, so tests can run side by side; server->port() then
    // tells the client which.
    options.port = 0;
    log.setEcho(false);
    log.openFile(temp.file("server.log"));
    server = std::make_unique<ServicesServer>(options, log, "test");
    // run() blocks while the server is serving, so it gets a thread of its own, which ends after
    // stop().
    thread = std::thread([this] { server->run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_read_timeout(10, 0);
  }
  // The thread must be joined before the members are destroyed, since destroying a joinable
  // std::thread ends the program. Both checks allow for a test that never started the server or
  // has already shut it down.
  void TearDown() override {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }

  Answer call(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& secret = "") {
    httplib::Headers headers;
    if (!secret.empty()) headers.emplace("Authorization", "Bearer " + secret);
    // Anything other than "GET" is sent as a POST, and a GET ignores the body.
    auto res = method == "GET" ? client->Get(path.c_str(), headers)
                               : client->Post(path.c_str(), headers, body, "application/json");
    if (!res) return {};
    // The false makes bad JSON yield a discarded value where parse would otherwise throw, so tests
    // can inspect replies of any kind.
    Answer a{res->status, json::parse(res->body, nullptr, false), ""};
    if (res->has_header("Retry-After")) a.retryAfter = res->get_header_value("Retry-After");
    return a;
  }
  // This overload serialises the body and takes the secret from the caller; use the one above to
  // send raw or broken text.
  Answer call(const std::string& method, const std::string& path, const json& body,
              const Caller& who) {
    return call(method, path, body.dump(), who.secret);
  }
  Caller signIn(const std::string& name) {
    Answer a = call("POST", "/v1/sign-in", json{{"name", name}}.dump());
    EXPECT_EQ(a.status, 201) << a.body.dump();
    // A field missing from the reply becomes an empty string.
    return {a.body.value("playerId", ""), a.body.value("secret", "")};
  }
  // Ends in a slash, so a test appends the name of the saved game directly.
  static std::string saves(const Caller& who) { return "/v1/players/" + who.playerId + "/saves/"; }

  sky::testing::TempFolder temp;
  ServerOptions options;
  ServerLog log;
  std::unique_ptr<ServicesServer> server;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

// The result becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

}  // namespace skyserver::testing
