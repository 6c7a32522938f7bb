/*
 * Turns a comma-separated fault list into a ServicesFaults and back. The parser goes through the
 * text item by item, splits each at its first colon and either sets a field or logs a warning and
 * moves on, so one bad item does not cost the others. The table kFailItems serves both directions,
 * which keeps the names read and written the same. When a fault is given twice, the last valid
 * item wins.
 */
#include "engine/services/services_faults.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/log.h"

namespace sky {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view shortName(RequestStatus status) {
  switch (status) {
    case RequestStatus::Success:
      return "success";
    case RequestStatus::TimeoutError:
      return "timeout";
    case RequestStatus::InternalError:
      return "internal";
    case RequestStatus::AuthenticationError:
      return "authentication";
    case RequestStatus::BadInputError:
      return "bad-input";
  }
  // Reached only by a value outside the cases above; the switch has no default.
  return "internal";
}

// The three "<request>-fails[:STATUS]" items share one form.
struct FailItem {
  std::string_view name;
  // A pointer to member, so the parser and toString can reach the right field of whichever
  // ServicesFaults they hold.
  std::optional<RequestStatus> ServicesFaults::*field;
};
constexpr FailItem kFailItems[] = {
    {"open-fails", &ServicesFaults::openFails},
    {"read-fails", &ServicesFaults::readFails},
    {"commit-fails", &ServicesFaults::commitFails},
};

}  // namespace

bool ServicesFaults::any() const {
  return signInRefused || openFails || readFails || commitFails || reportFails || slowFrames > 0;
}

std::string ServicesFaults::toString() const {
  std::string out;
  auto add = [&](std::string item) {
    if (!out.empty()) out += ",";
    out += item;
  };
  // Items come out in a fixed order, not the order they were parsed in: openFails set to
  // TimeoutError with slowFrames 30 gives "open-fails:timeout,slow:30".
  if (signInRefused) add("signin-refused");
  for (const FailItem& item : kFailItems)
    if (const auto& status = this->*item.field)
      add(std::string(item.name) + ":" + std::string(shortName(*status)));
  if (reportFails) add("report-fails");
  if (slowFrames > 0) add("slow:" + std::to_string(slowFrames));
  return out;
}

ServicesFaults parseServicesFaults(std::string_view text, Log& log, std::string_view source) {
  ServicesFaults faults;
  auto skip = [&](std::string_view item, std::string_view why) {
    log.warning("game services: " + std::string(source) + ": ignoring \"" + std::string(item) +
                "\" (" + std::string(why) + ")");
  };
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    // With no comma left the rest becomes empty, which ends the loop after this item.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    size_t colon = item.find(':');
    std::string_view name = item.substr(0, colon);
    // Stays unset without a colon, so "open-fails" takes the default status while "open-fails:"
    // has an empty argument. Spaces around the colon are not trimmed: "slow : 5" has the name
    // "slow " and is unknown.
    std::optional<std::string_view> arg;
    if (colon != std::string_view::npos) arg = item.substr(colon + 1);

    if (name == "signin-refused" && !arg) {
      faults.signInRefused = true;
    } else if (name == "report-fails" && !arg) {
      faults.reportFails = true;
    } else if (name == "slow") {
      int frames = -1;
      std::string_view digits = arg.value_or("");
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), frames);
      // The whole argument must be digits: "slow:30x" stops before the x and is skipped, leaving
      // slowFrames as it was. "slow:0" is valid and cancels an earlier delay.
      if (!arg || ec != std::errc() || end != digits.data() + digits.size() || frames < 0 ||
          frames > 100000)
        skip(item, "expected slow:FRAMES with FRAMES from 0 to 100000");
      else
        faults.slowFrames = frames;
    } else {
      // A "signin-refused" or "report-fails" with an argument also lands here and is skipped as
      // unknown.
      const FailItem* fail = nullptr;
      for (const FailItem& f : kFailItems)
        if (f.name == name) fail = &f;
      if (!fail) {
        skip(item, "unknown fault");
        continue;
      }
      std::optional<RequestStatus> status =
          arg ? parseStatus(*arg) : std::optional(RequestStatus::InternalError);
      // Success is refused because a set field means the request fails.
      if (!status || *status == RequestStatus::Success)
        skip(item, "expected a failure status: timeout, internal, authentication or bad-input");
      else
        faults.*(fail->field) = status;
    }
  }
  return faults;
}

ServicesFaults servicesFaultsFromEnvironment(Log& log) {
  const char* text = std::getenv("SKYSWAT_SERVICES_FAULTS");
  return text ? parseServicesFaults(text, log) : ServicesFaults{};
}

}  // namespace sky
