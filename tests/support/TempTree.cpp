/*
 * Builds real files, links and folders under a fresh temporary folder and removes them with the
 * object. Building steps throw through Check when they fail, while the destructor ignores errors.
 * AsUnprivilegedUser runs work without root's rights, which would otherwise pass over the
 * permissions a test has set.
 */
#include "tests/support/TempTree.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quarrow::test {

namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) {
    throw std::runtime_error(what);
  }
}

void MakeParents(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

}  // namespace

TTempTree::TTempTree(const std::string& base) {
  std::string pattern =
      (base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base)) /
      "quarrow-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  // Open to all, so that a test may walk it as another user.
  Check(chmod(pattern.c_str(), 0755) == 0, "chmod");
  FRoot = pattern + "/";
}

TTempTree::~TTempTree() {
  // Folders a test made unreadable are opened up level by level, so that all of it can go.
  std::error_code error;
  for (int pass = 0; pass < 8; ++pass) {
    bool changed = false;
    for (auto it = std::filesystem::recursive_directory_iterator(
             FRoot, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      struct stat info {};
      // lstat does not follow links, so a link to a folder elsewhere leaves that folder's mode
      // alone.
      if (lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
          (info.st_mode & 0700) != 0700) {
        chmod(it->path().c_str(), 0755);
        // Set even if chmod failed; the limit on passes then ends the loop.
        changed = true;
      }
    }
    error.clear();
    if (!changed) {
      break;
    }
  }
  // The overload with an error code reports failure without throwing, as a destructor must not
  // throw.
  std::filesystem::remove_all(FRoot, error);
}

void TTempTree::Folder(const std::string& relative) const {
  std::filesystem::create_directories(PathOf(relative));
}

void TTempTree::File(const std::string& relative, int64_t size, int64_t mtime) const {
  const std::string path = PathOf(relative);
  MakeParents(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "create " + path);
  // Sets the size without writing data; the bytes read as zeros. The result is kept until the
  // descriptor is closed, since Check may throw.
  const bool sized = ftruncate(fd, size) == 0;
  close(fd);
  Check(sized, "ftruncate " + path);
  // The times come last, because creating and resizing the file set them to now.
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  Check(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + path);
}

void TTempTree::Symlink(const std::string& relative, const std::string& target) const {
  const std::string path = PathOf(relative);
  MakeParents(path);
  Check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
}

void TTempTree::Chmod(const std::string& relative, unsigned mode) const {
  Check(chmod(PathOf(relative).c_str(), mode) == 0, "chmod " + relative);
}

// Only the returned string comes back from the child: other changes `work` makes in memory are
// lost when run as root, but stay otherwise.
std::string AsUnprivilegedUser(const std::function<std::string()>& work) {
  if (geteuid() != 0) {
    return work();
  }
  int channel[2];
  Check(pipe(channel) == 0, "pipe");
  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    close(channel[0]);
    constexpr uid_t kNobody = 65534;
    // Groups go before the user, as the right to change them is lost with root.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(3);
    }
    const std::string result = work();
    size_t written = 0;
    while (written < result.size()) {
      const ssize_t n = write(channel[1], result.data() + written, result.size() - written);
      if (n <= 0) {
        _exit(4);
      }
      written += static_cast<size_t>(n);
    }
    // _exit runs no destructors, so the child does not remove the parent's temporary tree.
    _exit(0);
  }
  // While the parent held a write end, its read would never see the end.
  close(channel[1]);
  std::string result;
  char buffer[4096];
  ssize_t n;
  // Read before waiting: a child with more output than the pipe holds would otherwise never exit.
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "unprivileged child failed");
  return result;
}

}  // namespace quarrow::test
