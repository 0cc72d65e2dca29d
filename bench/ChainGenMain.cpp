// chain-gen ROOT DEPTH: makes DEPTH folders "d" nested one in the other below the new or empty
// folder ROOT, each holding one empty file "f": the deepest tree a path can hold and more, made
// with mkdirat and openat relative to the folder above, in time linear in DEPTH.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  unsigned long depth = 0;
  const std::string_view text = argc == 3 ? argv[2] : "";
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
  if (argc != 3 || text.empty() || error != std::errc() || end != text.data() + text.size()) {
    std::fprintf(stderr, "usage: chain-gen ROOT DEPTH\n");
    return 2;
  }
  mkdir(argv[1], 0755);
  int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (unsigned long level = 0; folder >= 0 && level < depth; ++level) {
    const int file = openat(folder, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 || mkdirat(folder, "d", 0755) != 0) {
      std::perror("chain-gen");
      return 1;
    }
    close(file);
    const int next = openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = next;
  }
  if (folder < 0) {
    std::perror("chain-gen");
    return 1;
  }
  close(folder);
  return 0;
}
