// The progress record, the game's one persistent data format: the high score in decimal,
// "|", the unlocked-levels count in decimal ("520|1"). Kept in the settings store under
// "SaveGame" and, as ASCII bytes, in the cloud saved game "SaveGame".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/game_services.h"

namespace sky {

// "high|count" from the values in memory; negative values get a leading minus.
std::string buildProgressRecord(std::int64_t highscore, std::int32_t unlockLevels);

// The fields between the "|" characters: "" gives one empty field, "5|" gives "5" and "".
std::vector<std::string> splitProgressRecord(std::string_view record);

// A field as a signed 32-bit decimal integer: an optional "+" or "-" and one or more ASCII
// digits, nothing else (no spaces); nullopt when it is not one or is out of range.
std::optional<std::int32_t> parseProgressField(std::string_view field);

// Record text to saved-game bytes and back, one byte per character. Anything outside ASCII
// becomes '?', as an ASCII decoder does, so it can never parse as a number.
Bytes encodeProgressRecord(std::string_view record);
std::string decodeProgressRecord(const Bytes& bytes);

}  // namespace sky
