#pragma once

#include <windows.h>

#include <shtypes.h>

#include <memory>
#include <string>

namespace quarrow {

struct TItemListFree {
  void operator()(ITEMIDLIST* list) const;
};
// An item of the shell's namespace, freed with the task allocator.
using TItemList = std::unique_ptr<ITEMIDLIST, TItemListFree>;

// How the shell is given a listed file, so that it reaches that very file: by a path it reads as
// the file, else by the file's item; and the name by which the file is checked before the shell
// acts, which leads where the shell's name does.
struct TShellTarget {
  // The plain path where it names the file exactly and is shorter than MAX_PATH, else its short
  // (8.3) form where that does; empty where neither does, and the item holds the file.
  std::wstring Path;
  TItemList Item;
  // What the check opens: Path, or the item's own path in its \\?\ form; empty for a file the
  // shell cannot reach (then Item is null too).
  std::wstring Checked;
};

// The plain form of `path` (UTF-8, absolute) when the system reads it as the very same name: no
// name that ends in a dot or a blank, no device name, shorter than MAX_PATH. Else empty.
std::wstring ExactPlainPath(const std::wstring& path);

TShellTarget ShellTargetOf(const std::string& path);

// The shell's item for a path of any length, parsed a folder at a time from its drive's root;
// null where the shell cannot parse it.
TItemList ShellItemOf(const std::string& path);

}  // namespace quarrow
