// latency-fs [-f FOLDERS] [-n FILES] [-d MICROSECONDS] [-t THREADS] MOUNTPOINT: a read-only
// filesystem as slow as a network drive: FOLDERS folders (default 200) of FILES files each
// (default 50) below its root, every lookup, attribute read and listing sleeping MICROSECONDS
// (default 1000) before it answers, requests served on up to THREADS threads (default 256) and
// nothing cached by the kernel. Sizes and times are fixed by the file's number, so that every
// mount gives the same tree. Writes "ready" once the kernel has connected and serves until
// unmounted (fusermount3 -u), killed, or its parent ends.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <getopt.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

unsigned Folders = 200;
unsigned FilesPerFolder = 50;
std::chrono::microseconds Delay{1000};

constexpr time_t kFirstMTime = 1500000000;

void Wait() {
  std::this_thread::sleep_for(Delay);
}

// "/d007/f12" -> folder 7, file 12; "/d007" -> folder 7; "/" -> the root. False for any other
// name.
bool Parse(const char* path, long& folder, long& file) {
  folder = -1;
  file = -1;
  if (std::strcmp(path, "/") == 0) {
    return true;
  }
  char* end = nullptr;
  if (path[0] != '/' || path[1] != 'd') {
    return false;
  }
  folder = std::strtol(path + 2, &end, 10);
  if (end == path + 2 || folder < 0 || folder >= static_cast<long>(Folders)) {
    return false;
  }
  if (*end == '\0') {
    return true;
  }
  if (end[0] != '/' || end[1] != 'f') {
    return false;
  }
  const char* number = end + 2;
  file = std::strtol(number, &end, 10);
  return end != number && *end == '\0' && file >= 0 && file < static_cast<long>(FilesPerFolder);
}

void Describe(long folder, long file, struct stat& info) {
  info = {};
  const long number = folder * static_cast<long>(FilesPerFolder) + file;
  info.st_ino = static_cast<ino_t>(file < 0 ? folder + 2 : Folders + 2 + number);
  if (file < 0) {
    info.st_mode = S_IFDIR | 0755;
    info.st_nlink = 2;
  } else {
    info.st_mode = S_IFREG | 0644;
    info.st_nlink = 1;
    info.st_size = (number * 7919) % 100000 * 37;
    info.st_blocks = (info.st_size + 511) / 512;
  }
  info.st_mtime = kFirstMTime + number * 3607;
  info.st_atime = info.st_mtime;
  info.st_ctime = info.st_mtime;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  const char ready[] = "ready\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, ready, sizeof ready - 1);
  return nullptr;
}

// The library serves a lookup with this call too.
int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
  Wait();
  long folder = 0;
  long file = 0;
  if (!Parse(path, folder, file)) {
    return -ENOENT;
  }
  Describe(folder, file, *info);
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  Wait();
  long folder = 0;
  long file = 0;
  if (!Parse(path, folder, file)) {
    return -ENOENT;
  }
  if (file >= 0) {
    return -ENOTDIR;
  }
  fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
  fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
  char name[32];
  const unsigned entries = folder < 0 ? Folders : FilesPerFolder;
  for (unsigned entry = 0; entry < entries; ++entry) {
    std::snprintf(name, sizeof name, folder < 0 ? "d%03u" : "f%02u", entry);
    fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
  }
  return 0;
}

[[noreturn]] void Usage() {
  std::fputs(
      "Usage: latency-fs [-f FOLDERS] [-n FILES] [-d MICROSECONDS] [-t THREADS] MOUNTPOINT\n",
      stderr);
  std::exit(2);
}

unsigned long Number(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || value > 1'000'000) {
    Usage();
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long threads = 256;
  int option = 0;
  while ((option = getopt(argc, argv, "f:n:d:t:")) != -1) {
    switch (option) {
      case 'f':
        Folders = static_cast<unsigned>(Number(optarg));
        break;
      case 'n':
        FilesPerFolder = static_cast<unsigned>(Number(optarg));
        break;
      case 'd':
        Delay = std::chrono::microseconds(Number(optarg));
        break;
      case 't':
        threads = Number(optarg);
        break;
      default:
        Usage();
    }
  }
  if (optind + 1 != argc || threads == 0) {
    Usage();
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  char foreground[] = "-f";
  char optionFlag[] = "-o";
  std::string options = "ro,fsname=quarrow-latency,max_threads=" + std::to_string(threads) +
                        ",max_idle_threads=" + std::to_string(threads);
  char* fuseArgs[] = {argv[0], foreground, optionFlag, options.data(), argv[optind], nullptr};
  return fuse_main(5, fuseArgs, &operations, nullptr);
}
