/*
 * Turns request statuses and saved games into text, and status text back into a status, with one
 * table serving both directions.
 */
#include "engine/services/game_services.h"

#include <cctype>

namespace sky {

namespace {
struct StatusNames {
  RequestStatus status;
  std::string_view name;
  std::string_view shortName;
};
// A status missing from this table prints as "InternalError" and cannot be parsed.
constexpr StatusNames kStatusNames[] = {
    {RequestStatus::Success, "Success", "success"},
    {RequestStatus::TimeoutError, "TimeoutError", "timeout"},
    {RequestStatus::InternalError, "InternalError", "internal"},
    {RequestStatus::AuthenticationError, "AuthenticationError", "authentication"},
    {RequestStatus::BadInputError, "BadInputError", "bad-input"},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below and rule out prefixes such as "time" for "timeout".
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can
  // become, hence the casts.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::string_view statusName(RequestStatus status) {
  for (const StatusNames& s : kStatusNames)
    if (s.status == status) return s.name;
  return "InternalError";
}

std::optional<RequestStatus> parseStatus(std::string_view text) {
  for (const StatusNames& s : kStatusNames)
    if (equalsIgnoringCase(text, s.name) || equalsIgnoringCase(text, s.shortName)) return s.status;
  return std::nullopt;
}

std::string toString(const SavedGame& game) {
  // A named game at version 0 still prints in full, as "a" version 0.
  if (game.name.empty() && game.version == 0 && !game.isOpen()) return "(none)";
  return "\"" + game.name + "\" version " + std::to_string(game.version) +
         (game.isOpen() ? " (open)" : "");
}

}  // namespace sky
