// Device secrets. A player's secret is 32 random bytes (64 hex digits) handed out once, at
// the first sign-in, and sent back as "Authorization: Bearer <secret>". The server keeps
// only its SHA-256, so a copy of the database signs nobody in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyserver {

// `bytes` random bytes from the system's generator, as lower-case hex.
std::string randomHex(int bytes);
// SHA-256 of `secret`, lower-case hex.
std::string hashSecret(std::string_view secret);
// The secret of an "Authorization: Bearer <secret>" header; nullopt when the header is not
// of that form or the secret is not 64 hex digits.
std::optional<std::string> bearerSecret(std::string_view header);

}  // namespace skyserver
