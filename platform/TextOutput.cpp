#include "platform/TextOutput.h"

#include <cerrno>

namespace quarrow {

int TTextOutput::Write(std::string_view text) {
  if (FBuffer.size() + text.size() > kBufferSize) {
    if (const int error = Flush(); error != 0) {
      return error;
    }
  }
  if (text.size() < kBufferSize) {
    FBuffer.append(text);
    return FBuffer.size() >= kBufferSize ? Flush() : 0;
  }
  // A text as large as the buffer goes out as it is; what a failure leaves unwritten is kept, as
  // a flush keeps it.
  size_t written = 0;
  const int error = WriteOut(text, written);
  if (error != 0) {
    FBuffer.append(text.substr(written));
  }
  return error;
}

int TTextOutput::Flush() {
  size_t written = 0;
  const int error = WriteOut(FBuffer, written);
  FBuffer.erase(0, written);
  return error;
}

int TTextOutput::WriteOut(std::string_view text, size_t& written) {
  while (written < text.size()) {
    const ssize_t n = FWriteCall(FFd, text.data() + written, text.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A regular file that takes no bytes without an error has no room left.
      return n < 0 ? errno : ENOSPC;
    }
  }
  return 0;
}

}  // namespace quarrow
