// stat-loop [-t THREADS] ROOT: the least a walk must do, as a peer to time quarrow-cli against:
// THREADS threads (default: one per core) take folders and chunks of 1,024 names from one shared
// stack; a folder is listed with getdents64 and each name stat'ed with fstatat relative to it;
// subfolders on the same device are pushed, links not followed. Prints the files counted.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr size_t kChunk = 1024;

struct TFolderFd {
  explicit TFolderFd(int fd) : Fd(fd) {}
  ~TFolderFd() { close(Fd); }
  const int Fd;
};

struct TTask {
  std::string Path;                   // a folder to list, or the folder of the chunk
  std::shared_ptr<TFolderFd> Folder;  // set for a chunk of names
  std::vector<std::string> Names;
};

std::mutex Mutex;
std::condition_variable Wake;
std::vector<TTask> Stack;
size_t Busy = 0;
bool Done = false;
dev_t RootDevice = 0;
unsigned Threads = 1;
std::atomic<long long> Files = 0;

void Push(TTask task) {
  {
    const std::lock_guard lock(Mutex);
    Stack.push_back(std::move(task));
  }
  Wake.notify_one();
}

void StatNames(const std::string& path, int fd, const std::vector<std::string>& names) {
  long long files = 0;
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      ++files;
    } else if (info.st_dev == RootDevice) {
      Push({path + name + "/", nullptr, {}});
    }
  }
  Files += files;
}

void ListFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return;
  }
  const auto folder = std::make_shared<TFolderFd>(fd);
  alignas(8) char buffer[32 * 1024];
  std::vector<std::string> names;
  long read;
  while ((read = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
    for (long pos = 0; pos < read;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + pos);
      pos += entry->d_reclen;
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.emplace_back(entry->d_name);
      }
      if (names.size() == kChunk) {
        if (Threads > 1) {
          Push({path, folder, std::move(names)});
        } else {
          StatNames(path, fd, names);
        }
        names.clear();
      }
    }
  }
  StatNames(path, fd, names);
}

void Work() {
  std::unique_lock lock(Mutex);
  while (true) {
    while (Stack.empty() && !Done) {
      if (Busy == 0) {
        Done = true;
        Wake.notify_all();
        return;
      }
      Wake.wait(lock);
    }
    if (Done) {
      return;
    }
    TTask task = std::move(Stack.back());
    Stack.pop_back();
    ++Busy;
    lock.unlock();
    if (task.Folder) {
      StatNames(task.Path, task.Folder->Fd, task.Names);
    } else {
      ListFolder(task.Path);
    }
    task = {};
    lock.lock();
    --Busy;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Threads = std::thread::hardware_concurrency();
  int arg = 1;
  if (argc > 2 && std::strcmp(argv[1], "-t") == 0) {
    Threads = static_cast<unsigned>(std::max(1, std::atoi(argv[2])));
    arg = 3;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: stat-loop [-t THREADS] ROOT\n");
    return 2;
  }
  std::string root = argv[arg];
  if (root.back() != '/') {
    root += '/';
  }
  struct stat info {};
  if (stat(root.c_str(), &info) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  RootDevice = info.st_dev;
  Stack.push_back({root, nullptr, {}});
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < Threads; ++i) {
    threads.emplace_back(Work);
  }
  Work();
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::printf("%lld files\n", Files.load());
  return 0;
}
