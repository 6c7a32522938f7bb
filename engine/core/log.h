// The diagnostic log: one sink for the whole engine and game.
// Messages are kept in memory (tests read them), passed to listeners (the headless
// runner prints them as JSON lines) and optionally appended to a file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Warning, Error };

struct LogMessage {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogMessage&)>;

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Appends every later message to `path`; false when the file cannot be opened.
  bool openFile(const std::string& path);
  // Echo to stderr (the windowed game does; the headless runner does not).
  void setEcho(bool echo) { echo_ = echo; }
  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  const std::vector<LogMessage>& messages() const { return messages_; }
  bool contains(std::string_view fragment) const;
  void clear() { messages_.clear(); }

 private:
  std::vector<LogMessage> messages_;
  std::vector<Listener> listeners_;
  std::FILE* file_ = nullptr;
  bool echo_ = false;
};

}  // namespace sky
