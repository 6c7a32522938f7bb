// skyswat-services: the online game-services server (sign-in, leaderboards, achievements,
// cloud saved games) the game reaches with --services URL. See docs/services-api.md.
//
//   skyswat-services [--listen ADDR:PORT] [--db sqlite:PATH | postgresql://...]
//                    [--log-file PATH] [--threads N] [--rate-address N] [--rate-player N]
//                    [--help] [--version]
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "server/server_log.h"
#include "server/services_server.h"
#include "server/store.h"

namespace {

const char* kUsage =
    "usage: skyswat-services [--listen ADDR:PORT] [--db sqlite:PATH | postgresql://...]\n"
    "                        [--log-file PATH] [--threads N] [--rate-address N]\n"
    "                        [--rate-player N] [--help] [--version]\n"
    "  --listen        where to take connections (default 127.0.0.1:8787)\n"
    "  --db            the store: one SQLite file (default sqlite:skyswat-services.db) or a\n"
    "                  PostgreSQL URI, e.g. postgresql://skyswat@db.example:5432/skyswat\n"
    "  --log-file      also append the log to this file\n"
    "  --threads       request threads (default 32)\n"
    "  --rate-address  requests per second one address may make (default 100, burst 2x)\n"
    "  --rate-player   requests per second one player may make (default 20, burst 2x)\n"
    "SIGTERM or SIGINT: stop taking connections, answer the requests in flight, exit 0.\n";

// Exits with 2, which keeps bad arguments apart from the 1 that main returns when the log file or
// the server cannot be set up. std::exit skips the destructors of main's locals; that costs
// nothing here, since arguments are parsed before the log, the server or a thread exists.
[[noreturn]] void usageError(const std::string& message) {
  std::cerr << "skyswat-services: " << message << "\n" << kUsage;
  std::exit(2);
}

int positive(const std::string& flag, const std::string& v) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  // `*end` rejects trailing text, so "8x" fails at the x. A number too large for long comes back
  // as LONG_MAX and fails the upper limit, which also keeps the doubled bursts (at most 2000000)
  // within an int.
  if (v.empty() || *end || n < 1 || n > 1000000)
    usageError(flag + ": expected a positive number, got \"" + v + "\"");
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
  skyserver::ServerOptions options;
  std::string logFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument by moving the loop's own index, so a branch may call it only once
    // per value: for "--threads 8" at i = 1 it returns argv[2] and leaves i at 2, and the loop
    // then steps past it.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usageError(a + ": missing value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "skyswat-services " << SKY_VERSION << "\n";
      return 0;
    } else if (a == "--listen") {
      const std::string v = value();
      // The last colon separates the port, so an address with colons of its own survives:
      // "::1:8787" gives host "::1" and port 8787.
      const auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0)
        usageError("--listen: expected ADDR:PORT, got \"" + v + "\"");
      options.host = v.substr(0, colon);
      const std::string port = v.substr(colon + 1);
      char* end = nullptr;
      const long p = std::strtol(port.c_str(), &end, 10);
      if (port.empty() || *end || p < 0 || p > 65535)
        usageError("--listen: the port must be 0 to 65535, got \"" + port + "\"");
      options.port = static_cast<int>(p);
    } else if (a == "--db") {
      options.db = value();
    } else if (a == "--log-file") {
      logFile = value();
    } else if (a == "--threads") {
      options.threads = positive(a, value());
    } else if (a == "--rate-address") {
      options.limits.addressPerSecond = positive(a, value());
      // The burst follows the rate given: 50 per second allows 100 at once.
      options.limits.addressBurst = 2 * options.limits.addressPerSecond;
    } else if (a == "--rate-player") {
      options.limits.playerPerSecond = positive(a, value());
      options.limits.playerBurst = 2 * options.limits.playerPerSecond;
    } else {
      usageError("unknown argument \"" + a + "\"");
    }
  }

  skyserver::ServerLog log;
  // Opened before the server is built, so that a failure in its constructor reaches the file too.
  if (!logFile.empty() && !log.openFile(logFile)) {
    std::cerr << "skyswat-services: cannot write the log file " << logFile << "\n";
    return 1;
  }

  // The signals are taken by one watcher thread, so the request threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Threads inherit the mask of the thread that creates them, so this must precede the server and
  // the watcher. sigwait also needs the signals blocked; unblocked, SIGTERM would end the process
  // at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<skyserver::ServicesServer> server;
  try {
    // No thread has been started in main yet, so the failure path can return without joining one.
    server = std::make_unique<skyserver::ServicesServer>(options, log, SKY_VERSION);
  } catch (const std::exception& e) {
    log.error(e.what());
    return 1;
  }
  std::thread watcher([&] {
    int sig = 0;
    // sigwait returns in ordinary thread context, so logging and stop() are not bound by the
    // limits of a signal handler.
    sigwait(&stopSignals, &sig);
    log.info(std::string("skyswat-services: ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
             ", finishing the requests in flight");
    server->stop();
  });
  server->run();
  // run() also returns when listening failed; wake the watcher so it can be joined.
  kill(getpid(), SIGTERM);
  // After a normal stop the watcher has already taken its signal; the extra SIGTERM just stays
  // blocked and pending, and the join waits for stop() to return.
  watcher.join();
  log.info("skyswat-services: stopped");
  return 0;
}
