// The store a --db value names: "sqlite:PATH" (one file) or a "postgresql://..." URI.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace skyserver {

// Throws StoreError for an unknown form or a database that cannot be opened; the message
// never repeats a PostgreSQL URI (it may hold a password).
std::unique_ptr<Store> openStore(const std::string& db);

// "sqlite:PATH" or "postgresql://user@host:port/db" with any password left out, for logs.
std::string describeDb(const std::string& db);

}  // namespace skyserver
