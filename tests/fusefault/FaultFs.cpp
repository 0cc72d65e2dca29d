// quarrow-faultfs SCENARIO MOUNTPOINT: a read-only filesystem whose entries fail as the scenario
// says (a listing or an attribute read that never returns, EIO, vanishing entries, a cycle). It
// writes "ready" to standard output once the kernel has connected, and "hang" each time a request
// begins to hang. It serves until killed, and never longer than two minutes, nor beyond its parent.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fusefault/FaultTree.h"

namespace {

using quarrow::test::TFault;
using quarrow::test::TFaultNode;
using quarrow::test::TFaultTree;

constexpr unsigned kLifetimeSeconds = 120;
constexpr time_t kMTime = 1700000000;

std::optional<TFaultTree> Tree;

void Say(const char* line) {
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, std::strlen(line));
}

[[noreturn]] void Hang() {
  Say("hang\n");
  for (;;) {
    pause();
  }
}

void Describe(const TFaultNode& node, struct stat& info) {
  info = {};
  info.st_ino = node.Inode;
  info.st_mode = node.IsFolder ? S_IFDIR | 0755 : S_IFREG | 0644;
  info.st_nlink = node.IsFolder ? 2 : 1;
  info.st_size = node.Size;
  info.st_blocks = (node.Size + 511) / 512;
  info.st_mtime = kMTime;
  info.st_atime = kMTime;
  info.st_ctime = kMTime;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  Say("ready\n");
  return nullptr;
}

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
  const auto found = Tree->Find(path);
  if (!found) {
    return -ENOENT;
  }
  const TFaultNode& node = Tree->Node(*found);
  switch (node.Fault) {
    case TFault::HangStat:
      Hang();
    case TFault::FailStat:
      return -EIO;
    case TFault::Vanished:
      return -ENOENT;
    case TFault::None:
    case TFault::HangListing:
      break;
  }
  Describe(node, *info);
  return 0;
}

// Entries 0 and 1 are "." and ".."; an entry's offset is its number plus one.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
            fuse_readdir_flags) {
  const auto found = Tree->Find(path);
  if (!found) {
    return -ENOENT;
  }
  const TFaultNode& folder = Tree->Node(*found);
  if (!folder.IsFolder) {
    return -ENOTDIR;
  }
  if (folder.Fault == TFault::HangListing) {
    Hang();
  }
  const size_t entries = folder.Children.size() + 2;
  for (auto entry = static_cast<size_t>(offset); entry < entries; ++entry) {
    struct stat info {};
    const char* name = entry == 0 ? "." : "..";
    if (entry >= 2) {
      const size_t child = entry - 2;
      // What was given so far reaches the caller; the error comes with the next request.
      if (folder.ListedBeforeError && child >= *folder.ListedBeforeError) {
        return entry == static_cast<size_t>(offset) ? -EIO : 0;
      }
      name = folder.Children[child].first.c_str();
      Describe(Tree->Node(folder.Children[child].second), info);
    } else {
      info.st_mode = S_IFDIR;
    }
    if (fill(buffer, name, &info, static_cast<off_t>(entry + 1), fuse_fill_dir_flags{}) != 0) {
      break;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !(Tree = TFaultTree::Scenario(argv[1]))) {
    std::fputs("Usage: quarrow-faultfs SCENARIO MOUNTPOINT\nScenarios:", stderr);
    for (const auto name : TFaultTree::ScenarioNames()) {
      std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
    }
    std::fputs("\n", stderr);
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  alarm(kLifetimeSeconds);
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  char foreground[] = "-f";
  char optionFlag[] = "-o";
  // Requests are served on several threads (fuse_main without -s): one that hangs holds up none
  // of the others.
  char options[] = "ro,fsname=quarrow-faultfs,max_idle_threads=10";
  char* fuseArgs[] = {argv[0], foreground, optionFlag, options, argv[2], nullptr};
  return fuse_main(5, fuseArgs, &operations, nullptr);
}
