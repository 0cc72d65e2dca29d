#pragma once

#include <sys/types.h>

#include <string>

namespace quarrow::test {

// The whole content of a file, as bytes; empty when it cannot be read.
std::string Slurp(const std::string& path);

// Whether the process has a handler for SIGINT yet, from the caught-signals mask in /proc.
bool CatchesInterrupt(pid_t process);

}  // namespace quarrow::test
