#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/EntryKey.h"
#include "platform/DirEntry.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// A file as the ranked list holds it: what Move to Recycle Bin expects to find at its path.
struct TListedEntry {
  std::string Path;   // the exact path, UTF-8
  int64_t Size = 0;   // bytes
  int64_t Mtime = 0;  // the last write, in seconds since the epoch
  // The file the walk met (volume serial and file index), where known: a file of another
  // identity at the path is another file, however alike.
  std::optional<TFileIdentity> Identity;
};

// The file's identity (volume and file index) when `name` (the exact path in its \\?\ form
// unless given) holds a file, not a folder, of the listed size, last-write time and identity,
// itself and not what a link leads to; nothing when it is gone or has changed since the list.
std::optional<TFileIdentity> ListedFileIdentity(const TListedEntry& file);
std::optional<TFileIdentity> ListedFileIdentity(const TListedEntry& file, const std::wstring& name);

// How a move ended: done, declined by the user in a question of the shell's, or failed (why).
struct TRecycleOutcome {
  bool Moved = false;
  std::wstring Failure;
};

// Moves the file to the Recycle Bin with the shell's file operation, undo allowed, once the name
// the shell is given (see ShellTargetOf) is seen to hold the very file `checked` still; asks no
// question of its own, but the shell asks before a file that cannot go to the Recycle Bin would
// be deleted for good.
TRecycleOutcome MoveToRecycleBin(HWND owner, const TListedEntry& file,
                                 const TFileIdentity& checked);

// The question before a move, with the path as the report shows it and the size, grouped.
std::wstring RecycleQuestion(const TListedEntry& file, const TLocaleSettings& locale);
// The notice after it.
std::wstring RecycledNotice(const TListedEntry& file);
// Why nothing was done (moved, unless told): the file is gone or changed since the list was made.
std::wstring ChangedText(const TListedEntry& file,
                         const wchar_t* nothingDone = L"nothing was moved");

// A ranked entry as an action expects to find it, with the identity the walk met.
TListedEntry ListedEntryOf(const TEntryKey& entry);

}  // namespace quarrow
