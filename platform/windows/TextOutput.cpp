#include "platform/TextOutput.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

constexpr int kFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

}  // namespace

ssize_t WriteBytes(int fd, const void* data, size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
}

TTextOutput::~TTextOutput() {
  if (FFd >= 0) {
    _close(FFd);
  }
}

int TTextOutput::Create(const std::string& path) {
  FFd = _wopen(WideFromUtf8(path).c_str(), kFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
  if (FFd < 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

// Windows has no files without a name; a save then uses a named temporary file.
int TTextOutput::CreateUnnamed(const std::string&) {
  return EOPNOTSUPP;
}

int TTextOutput::LinkAs(const std::string&) {
  return EOPNOTSUPP;
}

// A named pipe opened by name is there only while its server waits for a client: no reader to
// wait for.
int TTextOutput::Open(const std::string& path, bool) {
  FFd = _wopen(WideFromUtf8(path).c_str(), kFlags | _O_TRUNC);
  if (FFd < 0) {
    return errno;
  }
  FBuffer.reserve(kBufferSize);
  return 0;
}

int TTextOutput::Duplicate(int fd) {
  FFd = _dup(fd);
  if (FFd < 0) {
    return errno;
  }
  // The C library would turn each line feed into CR LF, also inside a name in NUL-ended records.
  _setmode(FFd, _O_BINARY);
  FBuffer.reserve(kBufferSize);
  return 0;
}

int TTextOutput::SetMode(mode_t) {
  return 0;
}

void TTextOutput::SetOwner(unsigned, unsigned) {}

int TTextOutput::Sync() {
  if (const int error = Flush(); error != 0) {
    return error;
  }
  return _commit(FFd) == 0 ? 0 : errno;
}

int TTextOutput::Close() {
  const int flushError = Flush();
  const int closeResult = _close(FFd);
  const int closeError = closeResult == 0 ? 0 : errno;
  FFd = -1;
  return flushError != 0 ? flushError : closeError;
}

}  // namespace quarrow
