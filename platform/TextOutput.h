#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace quarrow {

// How bytes reach the file descriptor: WriteBytes unless a test gives an error a disk will not give
// on demand (a full device).
using TWriteCall = ssize_t (*)(int fd, const void* data, size_t size);

// write(2); on Windows the C library's _write.
ssize_t WriteBytes(int fd, const void* data, size_t size);

// Buffered output of text to one file. Every step returns 0 or the errno of the system call that
// failed; after a failure the file is still open and must be closed (or left to the destructor,
// which closes it without reporting).
class TTextOutput {
 public:
  explicit TTextOutput(TWriteCall writeCall = &WriteBytes) : FWriteCall(writeCall) {}
  ~TTextOutput();
  TTextOutput(const TTextOutput&) = delete;
  TTextOutput& operator=(const TTextOutput&) = delete;

  // Creates a new file for writing with mode 0666 less the umask; EEXIST when the name is taken.
  // Paths are UTF-8 on every system.
  int Create(const std::string& path);
  // Creates a file without a name in `folder` (O_TMPFILE), which a crash or a signal cannot leave
  // behind; EOPNOTSUPP, EISDIR or EINVAL where the filesystem or the kernel has no such files.
  int CreateUnnamed(const std::string& folder);
  // Gives the file made by CreateUnnamed the name `path`; EEXIST when the name is taken.
  int LinkAs(const std::string& path);
  // Opens an existing file, device or pipe for writing; a regular file is emptied. A pipe that no
  // process reads yet is waited for, unless `waitForReader` is false: then ENXIO at once.
  int Open(const std::string& path, bool waitForReader = true);
  // Writes to a duplicate of the open descriptor `fd` (standard output, say), which stays open;
  // the bytes go out as they are, on Windows too.
  int Duplicate(int fd);
  // Sets the permission bits of the open file (Windows keeps none: a no-op there).
  int SetMode(mode_t mode);
  // Gives the open file the owner and group, or the group alone, as far as the process may set
  // them; what it may not set stays as it is (a no-op on Windows).
  void SetOwner(unsigned owner, unsigned group);
  // Appends to the buffer, writing it out whenever it fills.
  int Write(std::string_view text);
  // Writes out what the buffer holds.
  int Flush();
  // Flushes, then waits until the content is on the storage device.
  int Sync();
  // Flushes and closes; the first error of the two is returned, and the file is closed either way.
  int Close();

 private:
  static constexpr size_t kBufferSize = 64 * 1024;

  // Writes text from `written` on, counting what went out; 0 or the errno.
  int WriteOut(std::string_view text, size_t& written);

  TWriteCall FWriteCall;
  int FFd = -1;
  std::string FBuffer;
};

}  // namespace quarrow
