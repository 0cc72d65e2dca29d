/*
 * Runs a dbus-daemon for one test: writes its configuration into the object's own folder, spawns
 * it and reads the address it prints. The destructor stops it again through Stop().
 */
#include "tests/actions/PrivateBus.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace quarrow::test {

namespace {

// The daemon picks a socket name inside `folder`, so its address is known only once it has printed
// it. Without a service folder no servicedir is written, and the daemon has nothing to start by
// itself.
std::string Config(const std::string& folder, const std::string& serviceFolder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" +
         folder +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n" +
         (serviceFolder.empty() ? "" : "  <servicedir>" + serviceFolder + "</servicedir>\n") +
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// Reads up to a newline, the end of the stream or an error. A daemon that exits without printing
// thus gives an empty string.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

}  // namespace

TPrivateBus::TPrivateBus(const std::string& serviceFolder) {
  const std::string config = FFolder.PathOf("bus.conf");
  std::ofstream(config) << Config(FFolder.Root(), serviceFolder);

  int output[2];
  if (pipe(output) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  const std::string configArg = "--config-file=" + config;
  const char* argv[] = {"dbus-daemon", configArg.c_str(), "--print-address", "--nofork", nullptr};
  const int spawned =
      posix_spawnp(&FDaemon, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Must precede ReadLine: while this process holds the write end open, a daemon that dies would
  // never bring the read to its end.
  close(output[1]);
  if (spawned == 0) {
    FAddress = ReadLine(output[0]);
  }
  close(output[0]);
  if (FAddress.empty()) {
    // The destructor does not run for a constructor that throws, so a daemon already spawned is
    // stopped here.
    Stop();
    throw std::runtime_error("dbus-daemon did not start (Debian package dbus)");
  }
}

TPrivateBus::~TPrivateBus() {
  Stop();
}

void TPrivateBus::Stop() {
  // The check matters: kill with -1 would signal all processes this user may signal. Resetting
  // FDaemon makes a second call do nothing.
  if (FDaemon > 0) {
    kill(FDaemon, SIGTERM);
    waitpid(FDaemon, nullptr, 0);
    FDaemon = -1;
  }
}

}  // namespace quarrow::test
