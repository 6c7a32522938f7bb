// Reading one content file (scene, template, project, recipe, script) whole, safely.
//
// The kind and the size are checked on the open descriptor before a byte is read, so a
// link to an endless device, a FIFO that no one writes, a folder or a file far over the cap
// is refused at once instead of filling memory or hanging. A file that grows while it is
// read is cut off at the cap and refused as well.
#pragma once

#include <cstddef>
#include <string>

namespace sky {

// Reads `path` into `text`. Returns empty on success, otherwise why it was refused
// ("not a regular file", "file is larger than N bytes", "cannot be read (REASON)"); the
// caller puts the file's name in front.
std::string readContentFile(const std::string& path, size_t maxBytes, std::string& text);

}  // namespace sky
