#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quarrow {

// What a file's name in the trash is followed by to name its information file.
inline constexpr std::string_view kTrashInfoSuffix = ".trashinfo";

// The Path value of a .trashinfo file: `path` with every byte but '/' and the unreserved characters
// of a URI (letters, digits, '-', '.', '_', '~') written as %XX.
std::string PercentEncodedPath(std::string_view path);

// How an information file names the file's original place `path` (absolute, without links): for a
// trash in the top folder `topDir` of a mount, relative to it, so that the trash stays right
// wherever the filesystem is mounted; for the home trash (`topDir` empty), the path itself.
std::string TrashInfoPath(std::string_view path, std::string_view topDir);

// The whole .trashinfo file of a file that came from `path` (absolute, or relative to the top
// folder of the trash that holds it) and was trashed at `when`: its DeletionDate is in local time.
std::string TrashInfoText(std::string_view path, std::time_t when);

// The name a file called `name` takes in a trash at the `attempt`th try (1 first): the name itself,
// then the name followed by ".2", ".3", ... Cut where needed, never inside a UTF-8 character, so
// that the name followed by kTrashInfoSuffix is a name the filesystem takes.
std::string TrashName(std::string_view name, unsigned attempt);

}  // namespace quarrow
