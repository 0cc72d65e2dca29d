#pragma once

#include <functional>

namespace quarrow {

// The steps of a move to the trash or a permanent delete at which another process may change the
// file's folder, for a test to take that process's turn at each.
enum class TActingStep {
  Move,    // the file checked at its name is about to be renamed away from it
  Moved,   // it has been renamed, and what arrived is not yet checked
  Unlink,  // where no room is needed: about to be checked at its name and removed there
};

// Where tests take the other side's steps and make system calls fail. Unset in the program; a
// test that sets one resets it before it ends.
struct TActingSeams {
  std::function<void(TActingStep step)> BeforeStep;
  // Stands in for renameat2(2), flags and all: 0 or -1 with errno set.
  std::function<int(int fromFd, const char* from, int toFd, const char* to, unsigned flags)> Rename;
  // Stands in for mkdirat(2) of the folder a permanent delete makes beside the file.
  std::function<int(int folderFd, const char* name, unsigned mode)> MakeFolder;
  // Reaches folders a component at a time, as on a kernel without openat2(2).
  bool WithoutOpenat2 = false;
};

TActingSeams& ActingSeams();

// Runs the step's seam, where one is set.
inline void BeforeStep(TActingStep step) {
  if (ActingSeams().BeforeStep) {
    ActingSeams().BeforeStep(step);
  }
}

}  // namespace quarrow
