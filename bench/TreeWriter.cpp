/*
 * Writes a plan to disk in two phases: MakeFolders makes all folders on the calling thread, then
 * workers share out the folders and MakeFiles fills each. Every folder has its own generators,
 * derived from the seed and its index, so the timing of threads does not change names, sizes or
 * times. Both phases share one TFailure, which keeps the first error and tells the others to stop.
 */
#include "bench/TreeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "bench/Random.h"
#include "bench/TreeEntries.h"

namespace quarrow::bench {

namespace {

// Folder names and file contents draw from separate streams, so each can be made on any thread.
constexpr uint64_t kNameStream = 0x6E616D6573ULL;

// Sole owner of a descriptor. A move leaves -1 behind, so when the vector of open folders grows,
// the moved-from objects close nothing.
class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) {
      close(FFd);
    }
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  TFd(TFd&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }

  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }

 private:
  int FFd;
};

class TFailure {
 public:
  // The default argument reads errno at the call; a caller that has run other calls since the
  // failure must pass the saved value.
  void Set(const std::string& what, const std::string& path, int error = errno) {
    const std::string message = what + " " + path + ": " + std::strerror(error);
    const std::lock_guard lock(FMutex);
    if (FMessage.empty()) {
      FMessage = message;
    }
    FFailed = true;
  }
  bool Failed() const { return FFailed; }
  // Reads without the lock, so call it only when no other thread can be in Set.
  std::string Message() const { return FMessage; }

 private:
  std::mutex FMutex;
  std::string FMessage;
  std::atomic<bool> FFailed = false;
};

TFd OpenFolder(int at, const std::string& path) {
  return TFd(openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Each folder's path relative to the root ("" for the root itself), made depth first so that
// every mkdirat is relative to the parent's open descriptor.
std::vector<std::string> MakeFolders(const TTreePlan& plan, int rootFd, uint64_t seed,
                                     TFailure& failure) {
  const size_t count = plan.Folders.size();
  std::vector<std::vector<uint32_t>> children(count);
  // Starts at 1 because the root's Parent is 0 too: it would become its own child and the descent
  // would not end.
  for (uint32_t folder = 1; folder < count; ++folder) {
    children[plan.Folders[folder].Parent].push_back(folder);
  }
  std::vector<std::string> paths(count);
  struct TOpen {
    uint32_t Folder;
    TFd Fd;
    size_t NextChild = 0;
  };
  // Holds one descriptor per folder on the current branch only, so at most kMaxDepth + 1 for a
  // tree from PlanTree.
  std::vector<TOpen> open;
  open.push_back({0, OpenFolder(rootFd, "."), 0});
  while (!open.empty() && !failure.Failed()) {
    // The push_back at the end of the loop can move the elements, so `top` must not be used after
    // it.
    TOpen& top = open.back();
    if (top.NextChild == children[top.Folder].size()) {
      open.pop_back();
      continue;
    }
    const uint32_t child = children[top.Folder][top.NextChild++];
    // Derived from the child's index, so the name does not depend on the order of the descent.
    TRandom random = TRandom::Derived(seed ^ kNameStream, child);
    const std::string name = FolderName(plan.Folders[child].Ordinal, random);
    paths[child] = paths[top.Folder] + name + "/";
    if (mkdirat(top.Fd.Get(), name.c_str(), 0755) != 0) {
      failure.Set("cannot make folder", paths[child]);
      break;
    }
    TFd fd = OpenFolder(top.Fd.Get(), name);
    if (!fd.Valid()) {
      failure.Set("cannot open folder", paths[child]);
      break;
    }
    open.push_back({child, std::move(fd), 0});
  }
  return paths;
}

// Returns 0, or the errno of the call that failed.
int MakeFile(int folderFd, const TFileShape& shape) {
  // O_EXCL makes a repeated name an error; without it two planned files could become one and the
  // count would be short.
  const TFd fd(openat(folderFd, shape.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.Valid()) {
    return errno;
  }
  const timespec times[2] = {{shape.MTime, 0}, {shape.MTime, 0}};
  // The times go last, since ftruncate sets the last-write time itself. A new file is already
  // empty, so size 0 needs no call.
  if ((shape.Size != 0 && ftruncate(fd.Get(), shape.Size) != 0) || futimens(fd.Get(), times) != 0) {
    // errno is copied before fd's destructor calls close, which could change it.
    return errno;
  }
  return 0;
}

void MakeFiles(const TTreePlan& plan, int rootFd, uint64_t seed, uint32_t folder,
               const std::string& path, TFailure& failure) {
  const TFd fd = OpenFolder(rootFd, path.empty() ? "." : path);
  if (!fd.Valid()) {
    failure.Set("cannot open folder", path);
    return;
  }
  // All files of a folder draw from this one stream in index order, so a folder cannot be split
  // between threads without changing its files.
  TRandom random = TRandom::Derived(seed, folder);
  TFileShape shape;
  for (uint32_t index = 0; index < plan.Folders[folder].Files && !failure.Failed(); ++index) {
    MakeFileShape(index, plan.FileCount, random, shape);
    if (const int error = MakeFile(fd.Get(), shape); error != 0) {
      failure.Set("cannot make file", path + shape.Name, error);
    }
  }
}

}  // namespace

std::string WriteTree(const TTreePlan& plan, const std::string& root, uint64_t seed,
                      unsigned threads) {
  TFailure failure;
  const TFd rootFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.Valid()) {
    failure.Set("cannot open folder", root);
    return failure.Message();
  }
  const std::vector<std::string> paths = MakeFolders(plan, rootFd.Get(), seed, failure);
  if (failure.Failed()) {
    return failure.Message();
  }

  std::vector<uint32_t> order(plan.Folders.size());
  std::iota(order.begin(), order.end(), 0);
  // Starting with the largest keeps a big folder from being left to one thread while the others
  // have run out of work.
  std::stable_sort(order.begin(), order.end(), [&plan](uint32_t left, uint32_t right) {
    return plan.Folders[left].Files > plan.Folders[right].Files;
  });
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    // The atomic next++ gives each position to one worker; a worker ends when its number is past
    // the last folder.
    for (size_t item = next++; item < order.size() && !failure.Failed(); item = next++) {
      MakeFiles(plan, rootFd.Get(), seed, order[item], paths[order[item]], failure);
    }
  };
  std::vector<std::jthread> workers;
  for (unsigned worker = 0; worker < std::max(threads, 1u); ++worker) {
    workers.emplace_back(work);
  }
  // Destroying the jthreads joins them. This must come before Message, which takes no lock, and
  // while the locals that `work` refers to still exist.
  workers.clear();
  return failure.Message();
}

}  // namespace quarrow::bench
