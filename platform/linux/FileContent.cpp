/*
 * Reads a whole file block by block until read reports the end, so the file's size is never
 * needed.
 */
#include "platform/FileContent.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quarrow {

namespace {

// Owns the descriptor, so each return from ReadFileContent closes it.
class TReadOnlyFile {
 public:
  explicit TReadOnlyFile(const std::string& path) : FFd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
  ~TReadOnlyFile() {
    if (FFd >= 0) {
      close(FFd);
    }
  }
  int Fd() const { return FFd; }

 private:
  int FFd;
};

constexpr size_t kReadSize = size_t{1} << 16;

}  // namespace

// A failed open leaves `content` untouched; a failed read leaves the bytes gathered so far.
int ReadFileContent(const std::string& path, std::string& content) {
  const TReadOnlyFile file(path);
  if (file.Fd() < 0) {
    return errno;
  }
  content.clear();
  char buffer[kReadSize];
  while (true) {
    const ssize_t got = read(file.Fd(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      // The value is copied before the destructor's close can change errno.
      return errno;
    }
    if (got == 0) {
      return 0;
    }
    content.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace quarrow
