#include "platform/TextOutput.h"

#include <cerrno>

namespace quarrow {

int TTextOutput::Write(std::string_view text) {
  if (FBuffer.size() + text.size() > kBufferSize) {
    if (const int error = Flush(); error != 0) {
      return error;
    }
  }
  FBuffer.append(text);
  return FBuffer.size() >= kBufferSize ? Flush() : 0;
}

int TTextOutput::Flush() {
  size_t written = 0;
  int error = 0;
  while (written < FBuffer.size()) {
    const ssize_t n = FWriteCall(FFd, FBuffer.data() + written, FBuffer.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A regular file that takes no bytes without an error has no room left.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  FBuffer.erase(0, written);
  return error;
}

}  // namespace quarrow
