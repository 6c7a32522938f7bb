/*
 * Builds each line with its UTC timestamp before taking the lock, then writes it whole under the
 * lock, so lines from several threads do not mix.
 */
#include "server/server_log.h"

#include <chrono>
#include <ctime>
#include <iostream>

namespace skyserver {

bool ServerLog::openFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  file_.open(path, std::ios::app);
  return file_.good();
}

void ServerLog::write(std::string_view level, std::string_view line) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Only the part within the second: 1234567 ms gives 567, printed as ".567".
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[64];  // room for any values the fields could hold, not only real dates
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  std::string text = std::string(stamp) + " " + std::string(level) + " " + std::string(line) + "\n";
  std::lock_guard lock(mutex_);
  if (echo_) std::cerr << text;
  // Flushed line by line, so a line already written is not lost in the stream's buffer if the
  // process dies.
  if (file_.is_open()) file_ << text << std::flush;
}

}  // namespace skyserver
