/*
 * Holds one descriptor for writing, opened as a new file, an unnamed one, an existing path or a
 * copy of another descriptor, and reports failures as errno values. One of these openings has to
 * succeed first, since the other methods act on FFd. A file from CreateUnnamed has no name until
 * LinkAs gives it one. Close sets FFd to -1, which keeps the destructor from closing the
 * descriptor a second time.
 */
#include "platform/TextOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quarrow {

ssize_t WriteBytes(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

TTextOutput::~TTextOutput() {
  if (FFd >= 0) {
    ::close(FFd);
  }
}

int TTextOutput::Create(const std::string& path) {
  // O_EXCL makes an existing path fail with EEXIST, so nothing already there is overwritten.
  FFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (FFd < 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

int TTextOutput::CreateUnnamed(const std::string& folder) {
  FFd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (FFd < 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

// Linking by the descriptor itself needs a privilege; its entry in /proc does not.
int TTextOutput::LinkAs(const std::string& path) {
  if (::linkat(FFd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(FFd);
  // Without AT_SYMLINK_FOLLOW the link would be made to the /proc entry, not to the open file.
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
}

int TTextOutput::Open(const std::string& path, bool waitForReader) {
  // With O_NONBLOCK, a FIFO that nobody reads fails with ENXIO instead of blocking the open.
  FFd = ::open(path.c_str(),
               O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | (waitForReader ? 0 : O_NONBLOCK));
  if (FFd < 0) {
    return errno;
  }
  // Only the open may fail at once; writes wait for room as usual.
  if (!waitForReader && ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

int TTextOutput::Duplicate(int fd) {
  FFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (FFd < 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

int TTextOutput::SetMode(mode_t mode) {
  return ::fchmod(FFd, mode) == 0 ? 0 : errno;
}

void TTextOutput::SetOwner(unsigned owner, unsigned group) {
  // An id of -1 leaves the owner as it is, so the group can still change when the full request is
  // refused.
  if (::fchown(FFd, owner, group) != 0) {
    ::fchown(FFd, static_cast<uid_t>(-1), group);
  }
}

int TTextOutput::Sync() {
  if (const int error = Flush(); error != 0) {
    return error;
  }
  return ::fsync(FFd) == 0 ? 0 : errno;
}

int TTextOutput::Close() {
  // The descriptor is closed even when the flush fails, and the flush error is the one reported.
  const int flushError = Flush();
  const int closeResult = ::close(FFd);
  const int closeError = closeResult == 0 ? 0 : errno;
  FFd = -1;
  return flushError != 0 ? flushError : closeError;
}

}  // namespace quarrow
