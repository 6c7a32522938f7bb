/*
 * Opens a path, judges the open descriptor, then reads to end of file, with a single close behind
 * every path that got a descriptor. A non-empty error also empties the text, so no partial content
 * is handed over.
 */
#include "engine/core/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

std::string readContentFile(const std::string& path, size_t maxBytes, std::string& text) {
  text.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "file is larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    char probe = 0;
    for (;;) {
      // Once the stated size is in, one more byte tells a file that grew meanwhile.
      char* into = got < text.size() ? text.data() + got : &probe;
      // With a stated size of 10, reads fill bytes 0 to 9, however short each one is; after that
      // each read asks for one byte into probe.
      const size_t want = got < text.size() ? text.size() - got : 1;
      const ssize_t n = ::read(fd, into, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) {
        // A file that shrank would otherwise keep the zero bytes that resize put in.
        text.resize(got);
        break;
      }
      if (into == &probe) {
        // A file of exactly maxBytes passes, since its probe read returns 0.
        if (got + 1 > maxBytes) {
          error = "file is larger than " + std::to_string(maxBytes) + " bytes";
          break;
        }
        text.push_back(probe);
        ++got;
        continue;
      }
      got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (!error.empty()) text.clear();
  return error;
}

}  // namespace sky
