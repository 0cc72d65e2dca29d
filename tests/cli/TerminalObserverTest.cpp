/*
 * Runs the static and drawing functions of TTerminalObserver with standard error pointed
 * elsewhere, then compares the exact bytes they wrote. The one-line messages go to a temporary
 * file through StandardErrorOf, while the progress line goes to a pseudo-terminal, whose width it
 * must fit. Both ways replace the process-wide descriptor, so it has to be restored before the
 * output is read back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "cli/TerminalObserver.h"
#include "platform/LocaleSettings.h"
#include "tests/support/Locales.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// What `work` writes to standard error.
std::string StandardErrorOf(const std::function<void()>& work) {
  test::TTempTree capture;
  const std::string path = capture.PathOf("err");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int saved = dup(STDERR_FILENO);
  // Text buffered earlier must leave for the real standard error before the switch, or it would
  // land in the capture.
  std::fflush(stderr);
  dup2(file, STDERR_FILENO);
  work();
  // Flushed while the descriptor still names the file; after the restore, leftover text would miss
  // the capture.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
  // A fresh open by path starts at offset 0, whereas `file` is write-only and stood at the end of
  // the text.
  std::ifstream text(path);
  std::stringstream content;
  content << text.rdbuf();
  return content.str();
}

TEST(TerminalObserver, TellsTheFoldersThatCouldNotBeReadWhenThereAreAny) {
  const TLocaleSettings locale = test::Locale(",", ".");
  const std::pair<int64_t, std::string> cases[] = {
      {0, ""},
      {1, "1 folder could not be read\n"},
      {2, "2 folders could not be read\n"},
      {1200, "1,200 folders could not be read\n"},
      {12345, "12,345 folders could not be read\n"},
  };
  for (const auto& [count, text] : cases) {
    // The init-capture turns the structured binding into an ordinary variable, since not every
    // compiler lets a lambda capture a binding directly.
    EXPECT_EQ(StandardErrorOf(
                  [&, count = count] { TTerminalObserver::ShowUnreadFolders(count, locale); }),
              text)
        << count;
  }
}

// As du and find write it, the name shown as every name is: a line break cannot forge a line.
TEST(TerminalObserver, NamesAFolderThatCouldNotBeReadWithTheReason) {
  const struct {
    std::string Path;
    int Error;
    std::string Line;
  } cases[] = {
      {"/usr/share/polkit-1/rules.d/", EACCES,
       "quarrow-cli: cannot read '/usr/share/polkit-1/rules.d/': Permission denied\n"},
      {"/tmp/a\nquarrow-cli: forged/", ENOENT,
       "quarrow-cli: cannot read '/tmp/a?quarrow-cli: forged/': No such file or directory\n"},
  };
  for (const auto& folder : cases) {
    EXPECT_EQ(
        StandardErrorOf([&] { TTerminalObserver::ShowCannotRead(folder.Path, folder.Error); }),
        folder.Line);
  }
}

// The terminal echoes Ctrl-C as "^C" after the progress line; an echo that wrapped to the next row
// would leave the line above, where the erasure does not reach.
TEST(TerminalObserver, TheProgressLineLeavesRoomForTheEchoOfCtrlC) {
  constexpr unsigned short kColumns = 40;
  int terminal = -1, side = -1;
  winsize size{.ws_row = 24, .ws_col = kColumns, .ws_xpixel = 0, .ws_ypixel = 0};
  ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, &size), 0);
  const int saved = dup(STDERR_FILENO);
  std::fflush(stderr);
  dup2(side, STDERR_FILENO);
  {
    const TLocaleSettings locale;
    TTerminalObserver observer(locale);
    observer.ShowProgress({.FileCount = 12,
                           .EntriesSeen = 0,
                           .ExpectedEntries = 0,
                           .Folder = "/" + std::string(100, 'x') + "/"});
    observer.EraseProgress();
  }
  // The observer is gone by now, so whatever its destructor writes is part of `drawn` too.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // With standard error restored, this is the last descriptor of the terminal side. Were one left
  // open, the read loop below would block instead of ending with an error once the output is
  // drained.
  close(side);
  std::string drawn;
  char buffer[256];
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
    drawn.append(buffer, static_cast<size_t>(n));
  }
  close(terminal);
  // The text up to and including the slash takes 20 columns, so 40 - 3 - 20 = 17 of the 100 x's
  // remain and the line is 37 wide: two columns for "^C" and one spare.
  const std::string line = "12 files examined  /" + std::string(kColumns - 3 - 20, 'x');
  EXPECT_EQ(drawn, "\r" + line + "\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace quarrow
