#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace quarrow {

// Which file a path named when it was listed: a folder is only read if it still is that folder.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// One entry and its own metadata (that of a symbolic link, not of its target).
struct TDirEntry {
  std::string_view Name;
  bool IsFolder = false;
  // Whether a filesystem is mounted on the entry; known only where the kernel says so.
  bool MountRootKnown = false;
  bool IsMountRoot = false;
  uint32_t Links = 1;  // the names the file has; kept beside the flags, in what they leave free
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;    // bytes
  int64_t Blocks = 0;  // 512-byte blocks on disk
  int64_t MTime = 0;   // last write, seconds since the epoch
};

// The entries a folder lists for itself and its parent.
inline bool IsDotOrDotDot(std::string_view name) {
  return name == "." || name == "..";
}

// Names read from a folder in one go, in the directory's order. "." and ".." are left out as they
// are added, for every system alike. Each name is stored with a terminating NUL, so that it can be
// handed to the kernel as it is.
class TNameChunk {
 public:
  void Clear() {
    FBytes.clear();
    FStarts.clear();
  }
  void Add(std::string_view name) {
    if (!IsDotOrDotDot(name)) {
      Append(name);
    }
  }
  // Where the system lists each entry's metadata with its name (Windows), the metadata is kept
  // right after the name's NUL, so that it can be read back from the name alone.
  void Add(std::string_view name, const TDirEntry& listed) {
    if (IsDotOrDotDot(name)) {
      return;
    }
    Append(name);
    const auto* bytes = reinterpret_cast<const char*>(&listed);
    FBytes.insert(FBytes.end(), bytes, bytes + sizeof listed);
  }
  static TDirEntry ListedWith(const char* name) {
    TDirEntry listed;
    std::memcpy(&listed, name + std::strlen(name) + 1, sizeof listed);
    return listed;
  }
  size_t Size() const { return FStarts.size(); }
  const char* Name(size_t index) const { return FBytes.data() + FStarts[index]; }

 private:
  void Append(std::string_view name) {
    FStarts.push_back(static_cast<uint32_t>(FBytes.size()));
    FBytes.insert(FBytes.end(), name.begin(), name.end());
    FBytes.push_back('\0');
  }

  std::vector<char> FBytes;
  std::vector<uint32_t> FStarts;
};

// How a read of a folder's next names went.
enum class TListed { Names, End, Failed };

}  // namespace quarrow
