/*
 * Reads whole files, and the signal mask of a process from /proc.
 */
#include "tests/support/ProcessProbe.h"

#include <csignal>
#include <fstream>
#include <sstream>

namespace quarrow::test {

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool CatchesInterrupt(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      // Signal n is bit n - 1: SIGINT is 2, so mask 2 gives true and mask 4 false.
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    }
  }
  return false;
}

}  // namespace quarrow::test
