// Baked clips: the samples a recipe renders to, kept in a file beside the recipe
// (content/audio/NAME.clip beside NAME.json, see engine/core/baked_file.h) so that a level
// loads its sounds without rendering them again. The samples are the rendered floats
// themselves: a baked clip sounds exactly like the recipe it came from.
//
// Payload: i32 sample rate, u64 frame count, the frames as floats. The input hash covers
// the recipe's text and kClipSynthesisVersion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/clip_recipe.h"
#include "engine/core/baked_file.h"

namespace sky {

class Log;

// Raise it whenever synthesizeClip renders any recipe differently: every baked clip then
// becomes stale and is rendered again.
constexpr uint32_t kClipSynthesisVersion = 1;

uint64_t clipInputHash(std::string_view recipeText);

// The clip in `path` when it was baked from inputs of `inputHash`; otherwise null, with
// `status` saying why and, for a damaged file, `detail` what is wrong with it.
ClipRef loadBakedClip(const std::string& path, uint64_t inputHash, std::string name,
                      BakeStatus& status, std::string& detail);
// Writes through a temporary file and a rename; returns an error text, empty on success.
std::string saveBakedClip(const std::string& path, uint64_t inputHash, const AudioClip& clip);

// A recipe file (".../NAME.json") through its baked clip (".../NAME.clip"): read when it
// matches the recipe, otherwise rendered and (re)written, with a log line for a stale or
// damaged file and a warning when it cannot be written (the clip is still returned).
ClipLoadResult loadClipRecipeFileBaked(const std::string& recipePath, Log& log);

}  // namespace sky
