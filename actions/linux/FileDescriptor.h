#pragma once

#include <unistd.h>

#include <utility>

namespace quarrow {

// An open file descriptor, closed with its owner; -1 holds none.
class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    std::swap(FFd, other.FFd);
    return *this;
  }
  ~TFileDescriptor() {
    if (FFd >= 0) {
      ::close(FFd);
    }
  }

  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }

 private:
  int FFd = -1;
};

}  // namespace quarrow
