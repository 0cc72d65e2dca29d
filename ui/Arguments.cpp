/*
 * Turns the program's command line into one of three outcomes: start the window, print a text, or
 * fail with a message. Qt's parser works on decoded text, so the arguments are decoded for it, and
 * the folder it finds is traced back to the bytes given before the filesystem is asked. The
 * toolkit's options are declared too, so that the parser accepts them, but their values are not
 * used here.
 */
#include "ui/Arguments.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quarrow::qtwindow {

namespace {

// Options the window toolkit reads from the command line itself (see QGuiApplication and
// QApplication).
constexpr const char* kToolkitOptionsWithValue[] = {"platform",      "platformpluginpath",
                                                    "platformtheme", "plugin",
                                                    "qmljsdebugger", "qwindowgeometry",
                                                    "qwindowicon",   "qwindowtitle",
                                                    "session",       "display",
                                                    "geometry",      "name",
                                                    "title",         "style",
                                                    "stylesheet"};
constexpr const char* kToolkitSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString FromBytes(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The reason comes without a full stop or line end, as both the pointer to --help and the line
// feed are added here.
TArguments Failure(const QString& reason) {
  return TArguments{
      TArguments::TAction::Fail, {}, "quarrow: " + reason + " (see quarrow --help)\n"};
}

// The argument the parser took for `positional`, as bytes: decoding may have changed a name that
// is no valid text in the locale's encoding.
std::string BytesOf(const QString& positional, const std::vector<std::string>& arguments) {
  // The search starts at the second argument, as the first is the program's name. This relies on
  // the parser having decoded the same way, through FromBytes.
  const auto given = std::find_if(arguments.begin() + 1, arguments.end(),
                                  [&](const std::string& a) { return FromBytes(a) == positional; });
  // With no match the text is encoded back, which gives the same bytes only where decoding lost
  // nothing.
  return given == arguments.end() ? positional.toLocal8Bit().toStdString() : *given;
}

}  // namespace

TArguments ParseArguments(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists the largest files of a drive, largest first, in a window; with FOLDER, of that "
      "folder, staying on its filesystem.");
  // The window toolkit's own options, as in "-style Fusion", are its to read when it starts.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument("FOLDER", "the folder to offer in the drive selector, selected",
                               "[FOLDER]");
  for (const char* option : kToolkitOptionsWithValue) {
    // The value name makes the option take the next argument. Without it, "Fusion" in "-style
    // Fusion" would be counted as a FOLDER.
    QCommandLineOption toolkit(option, {}, "value");
    toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(toolkit);
  }
  for (const char* option : kToolkitSwitches) {
    QCommandLineOption toolkit(option);
    toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(toolkit);
  }
  QStringList texts;
  for (const std::string& argument : arguments) {
    texts << FromBytes(argument);
  }
  // Unlike process(), parse() returns on an error instead of ending the program, so the caller
  // decides where the message goes.
  if (!parser.parse(texts)) {
    return Failure(parser.errorText());
  }
  // Help and version are answered before the folder is looked at, so "--help a b" prints the help
  // and does not complain of two folders.
  if (parser.isSet(help)) {
    return TArguments{TArguments::TAction::Print, {}, parser.helpText()};
  }
  // addHelpOption declares this option along with --help. It names the toolkit options, which are
  // hidden from the plain help.
  if (parser.isSet("help-all")) {
    QStringList toolkit;
    for (const char* option : kToolkitOptionsWithValue) {
      toolkit << QString("-%1 VALUE").arg(option);
    }
    for (const char* option : kToolkitSwitches) {
      toolkit << QString("-%1").arg(option);
    }
    return TArguments{TArguments::TAction::Print,
                      {},
                      parser.helpText() + "\nOptions of the window toolkit (Qt):\n  " +
                          toolkit.join(", ") + '\n'};
  }
  if (parser.isSet(version)) {
    return TArguments{
        TArguments::TAction::Print,
        {},
        QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n'};
  }
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1) {
    return Failure("one folder at most, not " + QString::number(folders.size()));
  }
  if (folders.isEmpty()) {
    // The default result means Start with an empty Folder.
    return {};
  }
  const std::string given = BytesOf(folders.first(), arguments);
  std::error_code error;
  // canonical makes the path absolute and resolves links, and reports an error if the path does
  // not exist. The error code overloads keep both calls from throwing.
  const std::filesystem::path folder = std::filesystem::canonical(given, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    return Failure("not a folder: " + folders.first());
  }
  return TArguments{TArguments::TAction::Start, folder.string(), {}};
}

}  // namespace quarrow::qtwindow
