// Checks on everything a request carries, before anything reaches the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skyserver {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points
// above U+10FFFF.
bool validUtf8(std::string_view text);
// The deepest nesting of arrays and objects in a JSON text (strings skipped), counted
// without parsing, so that a hostile body is refused before a parser recurses into it.
int jsonDepth(std::string_view text);
// Leaderboard and achievement ids and saved-game names: 1 to 100 of [A-Za-z0-9-._~].
bool validId(std::string_view id);
// A player's shown name: 1 to 32 characters of valid UTF-8, no control characters.
// The error text, or nullopt when the name is fine.
std::optional<std::string> nameProblem(std::string_view name);
constexpr int kMaxNameChars = 32;

// Standard base64 (with padding); nullopt for anything else.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace skyserver
