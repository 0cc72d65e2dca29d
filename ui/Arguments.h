#pragma once

#include <QString>
#include <string>
#include <vector>

namespace quarrow::qtwindow {

// What the window program's command line asks for: `quarrow [FOLDER]`, --help, --version.
struct TArguments {
  enum class TAction { Start, Print, Fail };
  TAction Action = TAction::Start;
  // The folder to offer and select, absolute and without links; empty when none was given.
  std::string Folder;
  // For Print the help or version text (standard output, exit 0); for Fail the message (standard
  // error, exit 2).
  QString Text;
};

// `arguments` as the program got them, the program's name first. Paths are taken as the bytes
// given, not as decoded text. Needs the application object for the program's name and version.
TArguments ParseArguments(const std::vector<std::string>& arguments);

}  // namespace quarrow::qtwindow
