// What can happen to a baked file beside its recipe, for table-driven bake tests: each case
// spoils a good baked file and says what the next load must log while it renders anew.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace sky::testing {

struct SpoiledBakedFile {
  const char* what;
  std::function<void(const std::string& baked)> spoil;
  LogLevel level;
  std::string says;
};

// `stem` is the recipe's name, which the rebuild's line names. "stale" leaves the file as it
// is: the test changes the recipe instead. "a folder" is not replaced by a file.
inline std::vector<SpoiledBakedFile> spoiledBakedFiles(const std::string& stem) {
  namespace fs = std::filesystem;
  return {
      {"missing", [](const std::string& p) { fs::remove(p); }, LogLevel::Info,
       "baked \"" + stem + "\""},
      {"stale", [](const std::string&) {}, LogLevel::Info, "was baked from another recipe"},
      {"one byte flipped",
       [](const std::string& p) {
         std::string b = readBytes(p);
         b[b.size() / 2] ^= 0x40;
         writeBytes(p, b);
       },
       LogLevel::Error, "is damaged (its contents do not match their checksum)"},
      {"cut inside its header",
       [](const std::string& p) { writeBytes(p, readBytes(p).substr(0, 30)); }, LogLevel::Error,
       "is damaged"},
      {"not a baked file", [](const std::string& p) { writeBytes(p, std::string(64, 'x')); },
       LogLevel::Error, "is damaged (not a baked file of this kind)"},
      {"empty", [](const std::string& p) { writeBytes(p, ""); }, LogLevel::Error, "is damaged"},
      {"a folder",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       LogLevel::Error, "is damaged (not a regular file)"},
  };
}

}  // namespace sky::testing
