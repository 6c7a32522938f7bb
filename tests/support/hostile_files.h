// Files that no content loader may crash or hang on, for table-driven loader tests: each
// case makes one at the path the loader will read and says what the refusal must mention
// (empty: any named error will do).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace sky::test {

struct HostileFile {
  const char* what;
  const char* mentions;
  std::function<void(const std::string& path)> make;
};

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline const std::vector<HostileFile>& hostileFiles() {
  static const std::vector<HostileFile> cases = {
      {"a FIFO that no one writes", "not a regular file",
       [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
      {"a link to an endless device", "not a regular file",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a folder", "not a regular file",
       [](const std::string& p) { std::filesystem::create_directory(p); }},
      // Sparse: a gigabyte on paper, nothing on disk; it must be refused unread.
      {"a file of a gigabyte", "larger than",
       [](const std::string& p) {
         writeText(p, "{");
         std::filesystem::resize_file(p, 1ull << 30);
       }},
      {"a number too large for a double", "",
       [](const std::string& p) {
         writeText(p, R"({"name": "N", "x": 1e309, "parts": [1e309]})");
       }},
      {"bytes that are not UTF-8", "",
       [](const std::string& p) { writeText(p, "{\"name\": \"\xff\xfe\", \"\xc3\": 1}"); }},
      {"an empty file", "", [](const std::string& p) { writeText(p, ""); }},
      {"a cut-off file", "",
       [](const std::string& p) { writeText(p, R"({"name": "N", "x": [1, )"); }},
  };
  return cases;
}

}  // namespace sky::test
