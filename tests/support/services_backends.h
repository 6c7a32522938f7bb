// Fixtures for tests of skyswat-services: the server's two stores and the server as a
// process of its own.
//
// PostgreSQL: one throwaway cluster per test program (initdb in a temp folder, a free
// loopback port, stopped and removed when the program ends); each test gets a database of
// its own. PostgreSQL refuses to run as root, so as root the cluster runs as the
// "postgres" user (or "nobody") in a folder that user owns. Without the postgresql package
// the PostgreSQL cases are skipped with a message saying so.
//
// ServicesProcess: the skyswat-services binary on 127.0.0.1 and a port it picks, found in
// its log file; SIGTERM or SIGKILL it and start it again on the same store.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sky::testing {

inline int freeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PostgresCluster {
 public:
  // The cluster of this test program, started on first use.
  static PostgresCluster& shared() {
    static PostgresCluster cluster;
    return cluster;
  }
  // Why there is no cluster; empty when there is one.
  const std::string& unavailable() const { return unavailable_; }
  // A new empty database on the cluster, as a postgresql:// URI.
  std::string freshDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    run(bin_ + "/psql -q -h 127.0.0.1 -p " + std::to_string(port_) +
        " -U skyswat -d postgres -c 'CREATE DATABASE " + name + "'");
    return "postgresql://skyswat@127.0.0.1:" + std::to_string(port_) + "/" + name;
  }

  ~PostgresCluster() {
    if (!unavailable_.empty()) return;
    asUser(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  PostgresCluster() {
    for (const char* v : {"17", "16", "15", "14", "13"})
      if (std::filesystem::exists(std::string("/usr/lib/postgresql/") + v + "/bin/initdb")) {
        bin_ = std::string("/usr/lib/postgresql/") + v + "/bin";
        break;
      }
    if (bin_.empty()) {
      unavailable_ = "no initdb under /usr/lib/postgresql (scripts/setup.sh installs postgresql)";
      return;
    }
    char pattern[] = "/tmp/skyswat-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
      unavailable_ = "cannot make a temp folder";
      return;
    }
    dir_ = pattern;
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw) pw = getpwnam("nobody");
      if (!pw) {
        unavailable_ = "running as root and neither a postgres nor a nobody user exists";
        return;
      }
      user_ = pw->pw_name;
      if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        unavailable_ = "cannot hand " + dir_ + " to " + user_;
        return;
      }
    }
    port_ = freeLoopbackPort();
    if (!asUser(bin_ + "/initdb -D " + dir_ + "/data -A trust -U skyswat -E UTF8 --no-sync >" +
                dir_ + "/initdb.log 2>&1")) {
      unavailable_ = "initdb failed: " + fileText(dir_ + "/initdb.log");
      return;
    }
    if (!asUser(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 30 -o '-p " +
                std::to_string(port_) + " -k " + dir_ +
                " -c listen_addresses=127.0.0.1 -c max_connections=300' start >/dev/null 2>&1")) {
      unavailable_ = "the cluster did not start: " + fileText(dir_ + "/server.log");
      return;
    }
  }
  bool asUser(const std::string& command) {
    const std::string full =
        user_.empty() ? command : "runuser -u " + user_ + " -- sh -c \"" + command + "\"";
    return std::system(full.c_str()) == 0;
  }
  void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
  }

  std::string bin_, dir_, user_, unavailable_;
  int port_ = 0;
  int databases_ = 0;
};

// The --db value of a fresh store of `backend` ("sqlite" or "postgresql"), the SQLite file in
// `folder`; empty, with the reason in `skip`, when PostgreSQL cannot run here.
inline std::string freshStore(const std::string& backend, const std::string& folder,
                              std::string& skip) {
  if (backend == "sqlite") return "sqlite:" + folder + "/services.db";
  PostgresCluster& pg = PostgresCluster::shared();
  if (!pg.unavailable().empty()) {
    skip = "PostgreSQL cases skipped: " + pg.unavailable();
    return "";
  }
  return pg.freshDatabase();
}

class ServicesProcess {
 public:
  ServicesProcess(std::string db, std::string logFile, std::vector<std::string> extra = {})
      : db_(std::move(db)), log_(std::move(logFile)), extra_(std::move(extra)) {}
  ~ServicesProcess() { kill(SIGKILL); }

  // Starts the server and waits until it answers; false (with the log) when it does not.
  bool start() {
    const std::size_t logStart = fileText(log_).size();
    // SKYSWAT_SERVICES_BINARY picks another build of the server (the load test's release one).
    const char* other = std::getenv("SKYSWAT_SERVICES_BINARY");
    std::vector<std::string> args = {other && *other ? other : SKY_SERVICES_BINARY,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--db",
                                     db_,
                                     "--log-file",
                                     log_};
    args.insert(args.end(), extra_.begin(), extra_.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (!freopen("/dev/null", "w", stderr)) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const std::string listening = "listening on 127.0.0.1:";
    for (int i = 0; i < 1000; ++i) {
      const std::string text = fileText(log_);
      if (auto at = text.find(listening, std::min(logStart, text.size()));
          at != std::string::npos) {
        port_ = std::atoi(text.c_str() + at + listening.size());
        return true;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "skyswat-services did not start; its log:\n" << fileText(log_);
    return false;
  }
  // Sends `signal` and waits for the exit; the exit code, or -signal when killed.
  int kill(int signal) {
    if (pid_ <= 0) return 0;
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& logFile() const { return log_; }

 private:
  std::string db_, log_;
  std::vector<std::string> extra_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace sky::testing
