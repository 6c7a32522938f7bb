// The server's log: one line per event, to stderr and, when given, appended to a file.
// Thread-safe. Callers never pass secrets: request lines carry the method, the path, the
// status and the address, never headers or bodies.
#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace skyserver {

class ServerLog {
 public:
  // False when `path` cannot be opened for appending.
  bool openFile(const std::string& path);
  void setEcho(bool echo) { echo_ = echo; }
  void info(std::string_view line) { write("info", line); }
  void warning(std::string_view line) { write("warning", line); }
  void error(std::string_view line) { write("error", line); }

 private:
  void write(std::string_view level, std::string_view line);
  std::mutex mutex_;
  std::ofstream file_;
  bool echo_ = true;
};

}  // namespace skyserver
