#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/TerminalObserver.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// What `work` writes to standard error.
std::string StandardErrorOf(const std::function<void()>& work) {
  test::TTempTree capture;
  const std::string path = capture.PathOf("err");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int saved = dup(STDERR_FILENO);
  std::fflush(stderr);
  dup2(file, STDERR_FILENO);
  work();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
  std::ifstream text(path);
  std::stringstream content;
  content << text.rdbuf();
  return content.str();
}

TEST(TerminalObserver, TellsTheFoldersThatCouldNotBeReadWhenThereAreAny) {
  const std::pair<int64_t, std::string> cases[] = {
      {0, ""},
      {1, "1 folder could not be read\n"},
      {2, "2 folders could not be read\n"},
      {12345, "12345 folders could not be read\n"},
  };
  for (const auto& [count, text] : cases) {
    EXPECT_EQ(StandardErrorOf([&] { TTerminalObserver::ShowUnreadFolders(count); }), text) << count;
  }
}

}  // namespace
}  // namespace quarrow
