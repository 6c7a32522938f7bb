// The HTTP API of skyswat-services (docs/services-api.md): JSON over HTTP on cpp-httplib.
// Every request passes, in order: the per-address rate limit, the bearer secret (where the
// route needs a player), the per-player rate limit, the path's player against the caller
// (403), then the body's checks (UTF-8, nesting, fields: 422) before the store is touched.
#pragma once

#include <string>

#include "server/rate_limiter.h"

namespace httplib {
class Server;
}

namespace skyserver {

class Store;
class ServerLog;

struct ApiLimits {
  std::size_t maxBodyBytes = 1024 * 1024;      // larger bodies: 413
  std::size_t maxSavedGameBytes = 512 * 1024;  // decoded saved-game data
  int maxJsonDepth = 16;
  double addressPerSecond = 100, addressBurst = 200;
  double playerPerSecond = 20, playerBurst = 40;
  int maxPageEntries = 100;
};

class ServicesApi {
 public:
  ServicesApi(Store& store, ServerLog& log, ApiLimits limits, std::string version);
  // Adds the routes, the body limit and the error and access-log handlers to `server`.
  void install(httplib::Server& server);

 private:
  struct Context;
  Store& store_;
  ServerLog& log_;
  ApiLimits limits_;
  std::string version_;
  RateLimiter byAddress_;
  RateLimiter byPlayer_;
};

}  // namespace skyserver
