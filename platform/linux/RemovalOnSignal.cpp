/*
 * Removes a save's temporary file when a signal ends the process. The constructor installs the
 * handler, Arm and Disarm tell it through globals which file to remove, if any, and the destructor
 * restores the default actions.
 */
#include "platform/RemovalOnSignal.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace quarrow {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};  // as many as FInstalled holds

char GArmedPath[PATH_MAX];
std::atomic<bool> GArmed{false};

// Calls only what a signal handler may. The signal is blocked while its handler runs, so the
// raised one takes effect on return.
void RemoveAndEnd(int signal) {
  if (GArmed.load()) {
    unlink(GArmedPath);
  }
  // SA_RESETHAND has put the default action back: raised again, the signal ends the process.
  raise(signal);
}

}  // namespace

TRemovalOnSignal::TRemovalOnSignal() {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction current {};
    if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction removal {};
    removal.sa_handler = RemoveAndEnd;
    removal.sa_flags = SA_RESETHAND;
    sigemptyset(&removal.sa_mask);
    FInstalled[i] = sigaction(kSignals[i], &removal, nullptr) == 0;
  }
}

TRemovalOnSignal::~TRemovalOnSignal() {
  Disarm();
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (FInstalled[i]) {
      signal(kSignals[i], SIG_DFL);
    }
  }
}

void TRemovalOnSignal::Arm(const std::string& path) {
  // Disarmed during the copy, so that a signal never finds a half-written path. A path too long
  // for the buffer stays unarmed.
  GArmed = false;
  if (path.size() < sizeof GArmedPath) {
    std::memcpy(GArmedPath, path.c_str(), path.size() + 1);
    GArmed = true;
  }
}

void TRemovalOnSignal::Disarm() {
  GArmed = false;
}

}  // namespace quarrow
