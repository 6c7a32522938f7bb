#include "engine/audio/clip_bake.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/content_file.h"
#include "engine/core/log.h"

namespace sky {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'C', 'L', 'I', 'P', '1'};
constexpr size_t kHeaderSize = sizeof(kMagic) + 3 * sizeof(uint64_t);
// 30 s at 48 kHz with its loop tail is under 6 MB; a file far larger is not a clip.
constexpr size_t kMaxClipFileBytes = 16u << 20;
constexpr uint64_t kFnvOffset = 1469598103934665603ull, kFnvPrime = 1099511628211ull;

uint64_t fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

// FNV-1a over whole 64-bit words in four interleaved lanes, then folded: the samples are
// megabytes, and one chain of multiplies a byte (or even a word) at a time would cost as
// much as a good part of rendering them.
uint64_t checksum(const char* data, size_t size) {
  uint64_t lane[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, data + i + 8 * k, sizeof w);
      lane[k] = (lane[k] ^ w) * kFnvPrime;
    }
  uint64_t h = fnv(kFnvOffset, lane, sizeof lane);
  return fnv(h, data + i, size - i);
}

struct Payload {
  int32_t sampleRate;
  uint64_t frames;
};

// ".../NAME.json" -> ".../NAME.clip"; empty for a path that is not a recipe file.
std::string bakedPathOf(const std::string& recipePath) {
  constexpr std::string_view kExt = ".json";
  if (recipePath.size() <= kExt.size() || !recipePath.ends_with(kExt)) return {};
  return recipePath.substr(0, recipePath.size() - kExt.size()) + ".clip";
}

}  // namespace

uint64_t clipInputHash(std::string_view recipeText) {
  uint64_t h = fnv(kFnvOffset, kMagic, sizeof kMagic);
  h = fnv(h, &kClipSynthesisVersion, sizeof kClipSynthesisVersion);
  return fnv(h, recipeText.data(), recipeText.size());
}

std::string saveBakedClip(const std::string& path, uint64_t inputHash, const AudioClip& clip) {
  std::string payload;
  const Payload head{int32_t(clip.sampleRate()), uint64_t(clip.frameCount())};
  payload.append(reinterpret_cast<const char*>(&head.sampleRate), sizeof head.sampleRate);
  payload.append(reinterpret_cast<const char*>(&head.frames), sizeof head.frames);
  payload.append(reinterpret_cast<const char*>(clip.samples().data()),
                 clip.samples().size() * sizeof(float));
  // One temporary per process: two programs baking the same clip never share one.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": cannot be written";
    out.write(kMagic, sizeof kMagic);
    const uint64_t header[3] = {inputHash, checksum(payload.data(), payload.size()),
                                payload.size()};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(payload.data(), std::streamsize(payload.size()));
    if (!out.flush()) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      return path + ": cannot be written";
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return path + ": cannot be written";
  }
  return {};
}

ClipRef loadBakedClip(const std::string& path, uint64_t inputHash, std::string name,
                      ClipBakeStatus& status, std::string& detail) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    status = ClipBakeStatus::Missing;
    return nullptr;
  }
  status = ClipBakeStatus::Damaged;
  std::string file;
  if (std::string err = readContentFile(path, kMaxClipFileBytes, file); !err.empty()) {
    detail = err;
    return nullptr;
  }
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    detail = "not a baked clip";
    return nullptr;
  }
  uint64_t header[3];
  std::memcpy(header, file.data() + sizeof kMagic, sizeof header);
  const char* payload = file.data() + kHeaderSize;
  const size_t size = file.size() - kHeaderSize;
  if (header[2] != size || header[1] != checksum(payload, size)) {
    detail = "its contents do not match their checksum";
    return nullptr;
  }
  if (header[0] != inputHash) {
    status = ClipBakeStatus::Stale;
    return nullptr;
  }
  Payload head{};
  constexpr size_t kHead = sizeof head.sampleRate + sizeof head.frames;
  if (size < kHead) {
    detail = "its header is cut short";
    return nullptr;
  }
  std::memcpy(&head.sampleRate, payload, sizeof head.sampleRate);
  std::memcpy(&head.frames, payload + sizeof head.sampleRate, sizeof head.frames);
  if (head.sampleRate <= 0 || head.frames != (size - kHead) / sizeof(float) ||
      (size - kHead) % sizeof(float) != 0) {
    detail = "its sample rate or length is wrong";
    return nullptr;
  }
  std::vector<float> samples(head.frames);
  std::memcpy(samples.data(), payload + kHead, head.frames * sizeof(float));
  status = ClipBakeStatus::Read;
  return std::make_shared<const AudioClip>(std::move(name), head.sampleRate, std::move(samples));
}

ClipLoadResult loadClipRecipeFileBaked(const std::string& recipePath, Log& log) {
  ClipLoadResult result;
  std::string text, stem;
  auto recipe = readClipRecipeFile(recipePath, text, stem, &result.error);
  if (!recipe) return result;
  const std::string baked = bakedPathOf(recipePath);
  const uint64_t hash = clipInputHash(text);
  if (!baked.empty()) {
    ClipBakeStatus status;
    std::string detail;
    if ((result.clip = loadBakedClip(baked, hash, stem, status, detail))) return result;
    if (status == ClipBakeStatus::Damaged)
      log.error("audio: " + baked + " is damaged (" + detail + "); rendering the clip anew");
    else if (status == ClipBakeStatus::Stale)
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
