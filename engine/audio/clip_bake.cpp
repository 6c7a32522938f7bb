/*
 * Keeps rendered clips on disk so that a recipe with a matching file need not be synthesized
 * again. loadClipRecipeFileBaked() hashes the recipe text, tries the file through loadBakedClip(),
 * and otherwise renders the clip and hands it to saveBakedClip(). The same hash is given to the
 * writer and the reader, so a changed recipe text or synthesis version makes the file stale.
 */
#include "engine/audio/clip_bake.h"

#include "engine/core/baked_file.h"
#include "engine/core/log.h"

namespace sky {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'C', 'L', 'I', 'P', '1'};
// 30 s at 48 kHz with its loop tail is under 6 MB; a file far larger is not a clip.
constexpr size_t kMaxClipFileBytes = 16u << 20;

}  // namespace

uint64_t clipInputHash(std::string_view recipeText) {
  return recipeInputHash(kMagic, kClipSynthesisVersion, recipeText);
}

std::string saveBakedClip(const std::string& path, uint64_t inputHash, const AudioClip& clip) {
  BakedWriter w;
  w.put(int32_t(clip.sampleRate()));
  w.put(clip.samples());
  return writeBakedFile(path, kMagic, inputHash, w.out);
}

ClipRef loadBakedClip(const std::string& path, uint64_t inputHash, std::string name,
                      BakeStatus& status, std::string& detail) {
  BakedFile file;
  status = readBakedFile(path, kMagic, inputHash, kMaxClipFileBytes, file, detail);
  if (status != BakeStatus::Read) return nullptr;
  BakedReader r = file.payload();
  int32_t rate = 0;
  std::vector<float> samples;
  // Fields come in the order saveBakedClip() put them; bytes left over count as damage just as
  // missing ones do.
  if (!r.get(rate) || !r.get(samples) || !r.done() || rate <= 0) {
    status = BakeStatus::Damaged;
    detail = "its sample rate or length is wrong";
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(name), rate, std::move(samples));
}

ClipLoadResult loadClipRecipeFileBaked(const std::string& recipePath, Log& log) {
  ClipLoadResult result;
  std::string text, stem;
  auto recipe = readClipRecipeFile(recipePath, text, stem, &result.error);
  if (!recipe) return result;
  const std::string baked = bakedPathBeside(recipePath, ".clip");
  const uint64_t hash = clipInputHash(text);
  // Without a path for the baked file the clip is rendered on every load and nothing is written.
  if (!baked.empty()) {
    BakeStatus status;
    std::string detail;
    if ((result.clip = loadBakedClip(baked, hash, stem, status, detail))) return result;
    // Other statuses pass without a log line and the clip is rendered.
    if (status == BakeStatus::Damaged)
      log.error("audio: " + baked + " is damaged (" + detail + "); rendering the clip anew");
    else if (status == BakeStatus::Stale)
      log.info("audio: " + baked + " was baked from another recipe; rendering the clip anew");
  }
  auto clip = std::make_shared<const AudioClip>(synthesizeClip(*recipe, stem));
  if (!baked.empty()) {
    if (std::string e = saveBakedClip(baked, hash, *clip); !e.empty())
      log.warning("audio: the clip is not kept: " + e);
    else
      log.info("audio: baked \"" + stem + "\" into " + baked);
  }
  result.clip = std::move(clip);
  return result;
}

}  // namespace sky
