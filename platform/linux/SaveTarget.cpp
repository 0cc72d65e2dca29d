#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>

namespace quarrow {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// One descriptor, closed with its owner; -1 holds none.
class TDescriptor {
 public:
  explicit TDescriptor(int fd = -1) : FFd(fd) {}
  TDescriptor(TDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept {
    std::swap(FFd, other.FFd);
    return *this;
  }
  ~TDescriptor() {
    if (FFd >= 0) {
      close(FFd);
    }
  }
  int Get() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }

 private:
  int FFd;
};

std::string ThroughDescriptor(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The components of a path, in order; a path that ends in '/' names a folder, which "." stands
// for at the end.
void PushComponents(std::deque<std::string>& parts, const std::string& path) {
  std::deque<std::string> own;
  for (size_t at = 0; at < path.size();) {
    const size_t slash = path.find('/', at);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > at) {
      own.push_back(path.substr(at, end - at));
    }
    at = end + 1;
  }
  if (!path.empty() && path.back() == '/') {
    own.push_back(".");
  }
  parts.insert(parts.begin(), own.begin(), own.end());
}

// The kernel's rule for symbolic links (its protected_symlinks): in a sticky folder that every
// user may write, a link is followed only when it belongs to the follower or to the folder's
// owner, so that nobody can point a name that another user is about to open at a file of theirs.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

bool OnProc(int fd) {
  struct statfs info {};
  return fstatfs(fd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The text of the link that `link` holds open (O_PATH, not followed).
int LinkText(int link, std::string& text) {
  char target[PATH_MAX];
  const ssize_t length = readlinkat(link, "", target, sizeof target);
  if (length < 0) {
    return errno;
  }
  if (static_cast<size_t>(length) == sizeof target) {
    return ENAMETOOLONG;
  }
  text.assign(target, static_cast<size_t>(length));
  return 0;
}

// The state of a lookup: the folder reached, the components still to look up there, and the
// links followed so far.
struct TLookup {
  TDescriptor Folder;
  std::deque<std::string> Parts;
  int Links = 0;
};

int OpenRoot(TDescriptor& folder) {
  folder = TDescriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.Get() < 0 ? errno : 0;
}

// Follows the link `entry`, named `part` in the lookup's folder, where the kernel's link rule lets
// it: its text goes in front of the components still to look up, and `entry` is emptied; a link of
// /proc leaves `entry` holding, and `info` telling, what the kernel found at its end.
int FollowLink(TLookup& lookup, const std::string& part, bool last, TDescriptor& entry,
               struct stat& info) {
  struct stat folderInfo {};
  if (fstat(lookup.Folder.Get(), &folderInfo) != 0) {
    return errno;
  }
  if (!MayFollow(folderInfo, info)) {
    return EACCES;
  }
  if (++lookup.Links > kMostLinks) {
    return ELOOP;
  }
  std::string text;
  if (OnProc(entry.Get())) {
    // A link of /proc (/dev/stdout's end, say) leads to an open file, not to a name: only the
    // kernel can follow it.
    entry = TDescriptor(openat(lookup.Folder.Get(), part.c_str(), O_PATH | O_CLOEXEC));
    if (entry.Get() < 0 || fstat(entry.Get(), &info) != 0) {
      return errno;
    }
    if (!last || !S_ISREG(info.st_mode)) {
      return 0;
    }
    // A file is replaced beside itself: its place is needed, which its descriptor tells.
    const TDescriptor link(
        open(ThroughDescriptor(entry.Get()).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.Get() < 0) {
      return errno;
    }
    if (const int error = LinkText(link.Get(), text); error != 0) {
      return error;
    }
    if (!text.starts_with('/')) {
      return ENOENT;
    }
  } else if (const int error = LinkText(entry.Get(), text); error != 0) {
    return error;
  }
  entry = TDescriptor();
  if (text.starts_with('/')) {
    if (const int error = OpenRoot(lookup.Folder); error != 0) {
      return error;
    }
  }
  PushComponents(lookup.Parts, text);
  return lookup.Parts.empty() ? ENOENT : 0;
}

// Where a save to `fileName` goes, found component by component as the kernel's own lookup goes,
// except that no link is followed that the kernel's link rule refuses, whatever the system has
// set; each step opens what it finds (O_PATH, links not followed) and takes its facts from that
// descriptor. `folder` is left holding the folder of the last component, `name`, `entry` what it
// names (-1 when nothing), and `info` its facts.
int Resolve(const std::string& fileName, TDescriptor& folder, std::string& name, TDescriptor& entry,
            struct stat& info) {
  TLookup lookup;
  PushComponents(lookup.Parts, fileName);
  lookup.Folder =
      TDescriptor(open(fileName.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (lookup.Folder.Get() < 0) {
    return errno;
  }
  while (!lookup.Parts.empty()) {
    name = std::move(lookup.Parts.front());
    lookup.Parts.pop_front();
    const bool last = lookup.Parts.empty();
    if (name == "." || name == "..") {
      if (last) {
        return EISDIR;
      }
      if (name == "..") {
        lookup.Folder =
            TDescriptor(openat(lookup.Folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (lookup.Folder.Get() < 0) {
          return errno;
        }
      }
      continue;
    }
    entry = TDescriptor(openat(lookup.Folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (entry.Get() < 0) {
      if (errno != ENOENT || !last) {
        return errno;
      }
      folder = std::move(lookup.Folder);
      return 0;
    }
    if (fstat(entry.Get(), &info) != 0) {
      return errno;
    }
    if (S_ISLNK(info.st_mode)) {
      if (const int error = FollowLink(lookup, name, last, entry, info); error != 0) {
        return error;
      }
      if (entry.Get() < 0) {
        continue;
      }
    }
    if (last) {
      folder = std::move(lookup.Folder);
      return S_ISDIR(info.st_mode) ? EISDIR : 0;
    }
    if (!S_ISDIR(info.st_mode)) {
      return ENOTDIR;
    }
    lookup.Folder = std::move(entry);
  }
  return EISDIR;  // a path of "." and ".." alone names a folder
}

}  // namespace

TSaveTarget::~TSaveTarget() {
  for (const int fd : {Folder, Entry}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target) {
  if (fileName.empty()) {
    return ENOENT;
  }
  // What an earlier examination held is let go.
  const TDescriptor earlierFolder(std::exchange(target.Folder, -1));
  const TDescriptor earlierEntry(std::exchange(target.Entry, -1));
  TDescriptor folder;
  std::string name;
  TDescriptor entry;
  struct stat info {};
  if (const int error = Resolve(fileName, folder, name, entry, info); error != 0) {
    return error;
  }
  if (entry.Get() >= 0 &&
      faccessat(AT_FDCWD, ThroughDescriptor(entry.Get()).c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  target.Kind = entry.Get() < 0         ? TTargetKind::New
                : S_ISREG(info.st_mode) ? TTargetKind::File
                                        : TTargetKind::Stream;
  target.Path = target.Kind == TTargetKind::Stream ? ThroughDescriptor(entry.Get())
                                                   : ThroughDescriptor(folder.Get()) + "/" + name;
  if (target.Kind == TTargetKind::File) {
    target.Mode = info.st_mode & 07777;
    target.Owner = info.st_uid;
    target.Group = info.st_gid;
    target.Device = info.st_dev;
    target.Inode = info.st_ino;
  }
  target.Folder = folder.Release();
  target.Entry = entry.Release();
  return 0;
}

// The name must still hold what was examined: a file another user put there since is not what
// the owner and mode were taken from. The rename itself follows no link.
int ReplaceWithFile(const std::string& temporary, const TSaveTarget& target) {
  struct stat now {};
  if (lstat(target.Path.c_str(), &now) != 0) {
    if (errno != ENOENT || target.Kind != TTargetKind::New) {
      return errno == ENOENT ? EAGAIN : errno;
    }
  } else if (S_ISDIR(now.st_mode)) {
    return EISDIR;
  } else if (target.Kind == TTargetKind::New) {
    return EEXIST;
  } else if (now.st_dev != target.Device || now.st_ino != target.Inode) {
    return EAGAIN;
  }
  return std::rename(temporary.c_str(), target.Path.c_str()) == 0 ? 0 : errno;
}

std::string FolderPartOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

}  // namespace quarrow
