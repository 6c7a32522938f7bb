/*
 * Converts the progress record between values in memory, its "high|count" text and the saved
 * game's bytes. Splitting leaves the fields unchecked; parsing then judges each one separately.
 */
#include "game/services/progress_record.h"

#include <charconv>

namespace sky {

std::string buildProgressRecord(std::int64_t highscore, std::int32_t unlockLevels) {
  return std::to_string(highscore) + "|" + std::to_string(unlockLevels);
}

// Each pass cuts off the text before the next bar. "520|1" yields "520", then "1", where no
// further bar ends the loop.
std::vector<std::string> splitProgressRecord(std::string_view record) {
  std::vector<std::string> fields;
  while (true) {
    size_t bar = record.find('|');
    fields.emplace_back(record.substr(0, bar));
    if (bar == std::string_view::npos) return fields;
    record.remove_prefix(bar + 1);
  }
}

std::optional<std::int32_t> parseProgressField(std::string_view field) {
  std::string_view digits = field;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);  // from_chars has no '+'
  // Since from_chars accepts a minus itself, "+-5" must be refused here.
  if (digits.empty() || (field.front() == '+' && digits.front() == '-')) return std::nullopt;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check rejects trailing text: "12a" stops at "a".
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

Bytes encodeProgressRecord(std::string_view record) {
  Bytes bytes;
  bytes.reserve(record.size());
  for (char c : record) {
    // Where char is signed, bytes above 127 would otherwise compare as negative and pass as ASCII.
    auto b = static_cast<unsigned char>(c);
    bytes.push_back(b < 0x80 ? b : static_cast<unsigned char>('?'));
  }
  return bytes;
}

std::string decodeProgressRecord(const Bytes& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::uint8_t b : bytes) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
  return text;
}

}  // namespace sky
