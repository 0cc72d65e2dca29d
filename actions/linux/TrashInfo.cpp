/*
 * Makes the strings a trash needs without touching the disk: the text of an information file and
 * the name a file takes. TrashInfoPath gives the path that TrashInfoText then encodes; TrashName
 * depends only on the name and the attempt, so a caller can step past names already taken.
 */
#include "actions/linux/TrashInfo.h"

#include <climits>
#include <cstring>

namespace quarrow {

namespace {

// strchr also finds the terminating zero of its string, so a zero byte has to be ruled out first.
bool IsKeptInPath(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || (byte != 0 && std::strchr("-._~/", byte) != nullptr);
}

bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string PercentEncodedPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsKeptInPath(byte)) {
      encoded += c;
    } else {
      // Works byte by byte: a space becomes %20, and "é" in UTF-8 becomes %C3%A9.
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::string TrashInfoPath(std::string_view path, std::string_view topDir) {
  if (topDir.empty()) {
    return std::string(path);
  }
  // `path` must lie below `topDir`. The 1 skips the slash between them: /mnt/usb/a/b.txt under
  // /mnt/usb gives a/b.txt. "/" already is that slash.
  return std::string(path.substr(topDir == "/" ? 1 : topDir.size() + 1));
}

std::string TrashInfoText(std::string_view path, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char date[64];
  const size_t dateLength = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + PercentEncodedPath(path) +
         "\nDeletionDate=" + std::string(date, dateLength) + "\n";
}

std::string TrashName(std::string_view name, unsigned attempt) {
  const std::string suffix = attempt > 1 ? "." + std::to_string(attempt) : "";
  // With NAME_MAX 255, the second attempt leaves 255 - 10 - 2 = 243 bytes for the name.
  const size_t room = NAME_MAX - kTrashInfoSuffix.size() - suffix.size();
  if (name.size() > room) {
    // A UTF-8 character has at most three bytes after its first; a name that is no UTF-8 there
    // is cut where it must be.
    size_t cut = room;
    // name[cut] is the first byte dropped; if it continues a character, the cut would split that
    // character, so it moves back to the character's first byte.
    while (cut > room - 3 && IsContinuationByte(name[cut])) {
      --cut;
    }
    if (IsContinuationByte(name[cut])) {
      cut = room;
    }
    name = name.substr(0, cut);
  }
  return std::string(name) + suffix;
}

}  // namespace quarrow
