#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "actions/ListedFile.h"
#include "platform/DirEntry.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The file's identity (volume and file index) when `name` (the exact path in its \\?\ form
// unless given) holds a file, not a folder, of the listed size, last-write time and identity,
// itself and not what a link leads to; nothing when it is gone or has changed since the list.
std::optional<TFileIdentity> ListedFileIdentity(const TListedFile& file);
std::optional<TFileIdentity> ListedFileIdentity(const TListedFile& file, const std::wstring& name);

// How a move ended: done, declined by the user in a question of the shell's, or failed (why).
struct TRecycleOutcome {
  bool Moved = false;
  std::wstring Failure;
};

// Moves the file to the Recycle Bin with the shell's file operation, undo allowed, once the name
// the shell is given (see ShellTargetOf) is seen to hold the very file `checked` still; asks no
// question of its own, but the shell asks before a file that cannot go to the Recycle Bin would
// be deleted for good.
TRecycleOutcome MoveToRecycleBin(HWND owner, const TListedFile& file, const TFileIdentity& checked);

// The question before a move, with the path as the report shows it and the size, grouped.
std::wstring RecycleQuestion(const TListedFile& file, const TLocaleSettings& locale);
// The notice after it.
std::wstring RecycledNotice(const TListedFile& file);
// Why nothing was done (moved, unless told): the file is gone or changed since the list was made.
std::wstring ChangedText(const TListedFile& file,
                         const wchar_t* nothingDone = L"nothing was moved");

}  // namespace quarrow
