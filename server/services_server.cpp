#include "server/services_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <stdexcept>

#include "server/open_store.h"
#include "server/server_log.h"

namespace skyserver {

ServicesServer::ServicesServer(const ServerOptions& options, ServerLog& log, std::string version)
    : store_(openStore(options.db)),
      api_(std::make_unique<ServicesApi>(*store_, log, options.limits, std::move(version))),
      http_(std::make_unique<httplib::Server>()) {
  const int threads = std::max(1, options.threads);
  http_->new_task_queue = [threads] {
    return new httplib::ThreadPool(static_cast<size_t>(threads));
  };
  http_->set_read_timeout(options.readTimeoutSeconds, 0);
  http_->set_write_timeout(options.writeTimeoutSeconds, 0);
  http_->set_keep_alive_timeout(options.readTimeoutSeconds);
  http_->set_keep_alive_max_count(1000);
  api_->install(*http_);
  // The library listens with a backlog of 5, too few for many players connecting at once
  // (the kernel drops the rest and their requests time out); keep the socket to listen again
  // with a longer one.
  int listening = -1;
  http_->set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  if (options.port == 0) {
    port_ = http_->bind_to_any_port(options.host);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options.host);
  } else {
    if (!http_->bind_to_port(options.host, options.port))
      throw std::runtime_error("cannot listen on " + options.host + ":" +
                               std::to_string(options.port));
    port_ = options.port;
  }
  if (listening >= 0) ::listen(listening, 1024);
  log.info("skyswat-services listening on " + options.host + ":" + std::to_string(port_) +
           ", store " + describeDb(options.db));
}

ServicesServer::~ServicesServer() = default;

void ServicesServer::run() { http_->listen_after_bind(); }

void ServicesServer::stop() { http_->stop(); }

}  // namespace skyserver
