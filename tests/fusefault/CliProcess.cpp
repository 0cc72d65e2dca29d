/*
 * Runs the command-line program as a child process whose two output streams go to files, so a test
 * can read them while it runs or after it ends. The constructor spawns it, and the waiting methods
 * poll against a steady-clock deadline. FChild holds the pid until the child is reaped; -1 means
 * there is nothing to signal or wait for.
 */
#include "tests/fusefault/CliProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <compare>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ProcessProbe.h"

namespace quarrow::test {

namespace {

using TClock = std::chrono::steady_clock;

}  // namespace

TCliProcess::TCliProcess(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, FCapture.PathOf("out").c_str(),
                                   O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, FCapture.PathOf("err").c_str(),
                                   O_WRONLY | O_CREAT, 0644);
  std::vector<std::string> argv{QUARROW_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  // The child gets these three variables and nothing from the test's own environment.
  std::vector<std::string> env{"LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin"};
  std::vector<char*> argvPointers, envPointers;
  // Pointers are taken only once argv is complete: a later insertion could move the strings and
  // leave them dangling.
  for (auto& arg : argv) {
    argvPointers.push_back(arg.data());
  }
  for (auto& var : env) {
    envPointers.push_back(var.data());
  }
  argvPointers.push_back(nullptr);
  envPointers.push_back(nullptr);
  if (posix_spawn(&FChild, QUARROW_CLI, &actions, nullptr, argvPointers.data(),
                  envPointers.data()) != 0) {
    FChild = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

TCliProcess::~TCliProcess() {
  if (FChild > 0) {
    kill(FChild, SIGKILL);
    waitpid(FChild, nullptr, 0);
  }
}

void TCliProcess::Interrupt() const {
  if (FChild <= 0) {
    return;
  }
  const auto deadline = TClock::now() + std::chrono::seconds(10);
  while (!CatchesInterrupt(FChild) && TClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  kill(FChild, SIGINT);
}

int TCliProcess::Finish(std::chrono::milliseconds limit) {
  if (FChild <= 0) {
    return -1;
  }
  const auto deadline = TClock::now() + limit;
  int status = 0;
  pid_t ended = 0;
  // WNOHANG gives 0 while the child still runs, its pid once it is reaped, and -1 on error.
  while ((ended = waitpid(FChild, &status, WNOHANG)) == 0 && TClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended != FChild) {
    return -1;
  }
  // The pid is free for reuse after reaping, so the destructor must not signal it.
  FChild = -1;
  // Exit status 2 gives 2; death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool TCliProcess::AwaitOut(const std::string& ending, std::chrono::milliseconds limit) const {
  const auto deadline = TClock::now() + limit;
  while (!Out().ends_with(ending)) {
    if (TClock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string TCliProcess::Out() const {
  return Slurp(FCapture.PathOf("out"));
}

std::string TCliProcess::Err() const {
  return Slurp(FCapture.PathOf("err"));
}

}  // namespace quarrow::test
