// skyswat-services as a library: the store, the API and the HTTP server with its timeouts
// and worker threads. apps/skyswat-services parses the flags and runs it; tests run it on
// a loopback port of their own.
#pragma once

#include <memory>
#include <string>

#include "server/services_api.h"

namespace httplib {
class Server;
}

namespace skyserver {

class Store;
class ServerLog;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: any free port (see ServicesServer::port)
  std::string db = "sqlite:skyswat-services.db";
  int threads = 32;
  int readTimeoutSeconds = 5;   // a client that sends nothing for this long is dropped
  int writeTimeoutSeconds = 5;  // one that reads nothing for this long likewise
  ApiLimits limits;
};

class ServicesServer {
 public:
  // Opens the store (throws StoreError) and binds the port (throws std::runtime_error).
  ServicesServer(const ServerOptions& options, ServerLog& log, std::string version);
  ~ServicesServer();

  int port() const { return port_; }
  const Store& store() const { return *store_; }
  // Serves until stop(); returns after the requests in flight have been answered.
  void run();
  // From any thread (a signal watcher): stops taking connections.
  void stop();

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServicesApi> api_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace skyserver
