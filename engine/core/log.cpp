#include "engine/core/log.h"

namespace sky {

namespace {
const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
// The in-memory copy is for tests and short runs; a long session must not grow
// without bound, so the oldest half is dropped past this size.
constexpr size_t kMaxKept = 20000;
}  // namespace

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::write(LogLevel level, std::string_view text) {
  if (messages_.size() >= kMaxKept)
    messages_.erase(messages_.begin(), messages_.begin() + kMaxKept / 2);
  messages_.push_back({level, std::string(text)});
  const LogMessage& m = messages_.back();
  if (echo_) std::fprintf(stderr, "[%s] %s\n", levelName(level), m.text.c_str());
  if (file_) {
    std::fprintf(file_, "[%s] %s\n", levelName(level), m.text.c_str());
    std::fflush(file_);
  }
  for (auto& l : listeners_) l(m);
}

bool Log::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

bool Log::contains(std::string_view fragment) const {
  for (auto& m : messages_)
    if (m.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace sky
