/*
 * Settles a setting or the content folder by trying sources in order; the first hit wins. An unset
 * variable and an empty one count the same, so both fall through to the next source.
 */
#include "engine/core/environment.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/log.h"

#ifndef SKY_DEFAULT_CONTENT_DIR
#define SKY_DEFAULT_CONTENT_DIR "content"
#endif
#ifndef SKY_CONTENT_FROM_BINDIR
#define SKY_CONTENT_FROM_BINDIR "../share/skyswat/content"
#endif

namespace sky {

namespace {
std::string variable(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string environmentSetting(const std::string& name, Log* log) {
  if (std::string v = variable("SKYSWAT_" + name); !v.empty()) return v;
  std::string old = variable("SKY_" + name);
  if (!old.empty()) {
    const std::string text =
        "SKY_" + name + " is an old name; set SKYSWAT_" + name + " instead (read it this time)";
    if (log)
      log->warning(text);
    else
      std::cerr << "warning: " << text << "\n";
  }
  return old;
}

std::string contentFolder(const std::string& explicitDir, Log* log) {
  if (!explicitDir.empty()) return explicitDir;
  if (std::string env = environmentSetting("CONTENT_DIR", log); !env.empty()) return env;
  // An installed binary carries its content beside it (bin/../share/skyswat/content); a
  // binary in the build tree reads the project's own content/.
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A binary at /opt/g/bin/app gives /opt/g/bin/../share/skyswat/content, returned as
    // /opt/g/share/skyswat/content.
    const auto installed = self.parent_path() / SKY_CONTENT_FROM_BINDIR;
    // The folder counts only if it holds project.json; passing ec makes a missing file a plain
    // false, not an exception, and the default below applies.
    if (std::filesystem::is_regular_file(installed / "project.json", ec))
      return installed.lexically_normal().string();
  }
  return SKY_DEFAULT_CONTENT_DIR;
}

}  // namespace sky
