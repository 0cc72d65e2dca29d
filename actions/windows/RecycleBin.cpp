/*
 * Moves one listed file to the Recycle Bin, provided the name handed to the shell still leads to
 * that file. ListedFileIdentity yields the identity that MoveToRecycleBin expects as `checked`;
 * the move gets a target from ShellTargetOf, opens its Checked name to compare, then acts by path
 * or, through RecycleItem, by item. Both ways end in a TRecycleOutcome, where Moved false with an
 * empty Failure means the shell's operation was aborted, not that it failed.
 */
#include "actions/windows/RecycleBin.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>

#include "actions/windows/ShellName.h"
#include "engine/ReportText.h"
#include "platform/NumberFormat.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksTo1970 = 116444736000000000;

// Rounds down, also before 1970: -1 tick divides to 0 with a negative remainder, so 1 is taken off
// and the result is -1. Plain division would round towards zero.
int64_t SecondsSince1970(const FILETIME& time) {
  const int64_t ticks =
      static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) -
      kTicksTo1970;
  return ticks / kTicksPerSecond - (ticks % kTicksPerSecond < 0);
}

struct TReleased {
  void operator()(IUnknown* object) const { object->Release(); }
};

std::wstring Shown(const std::string& path) {
  std::string shown;
  AppendShownPath(shown, path);
  return WideFromUtf8(shown);
}

// `code` is an HRESULT from RecycleItem or the result of SHFileOperationW, printed as a signed
// decimal: access denied, 0x80070005, reads -2147024891.
std::wstring FailureText(const TListedFile& file, long code) {
  return L"The file could not be moved to the Recycle Bin (error code " + std::to_wstring(code) +
         L"):\n" + Shown(file.Path);
}

std::wstring UnreachableText(const TListedFile& file) {
  return L"The shell cannot reach the file by its name; nothing was moved:\n" + Shown(file.Path);
}

// A file that no path the shell takes can name: the shell's file operation on its item, which the
// Recycle Bin takes with undo as it takes a path.
TRecycleOutcome RecycleItem(HWND owner, const TListedFile& file, const ITEMIDLIST* item) {
  IFileOperation* operationObject = nullptr;
  if (HRESULT made = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL,
                                      IID_PPV_ARGS(&operationObject));
      FAILED(made)) {
    return {.Moved = false, .Failure = FailureText(file, made)};
  }
  // Owned from here on, so that each early return releases it.
  const std::unique_ptr<IFileOperation, TReleased> operation(operationObject);
  IShellItem* shellItemObject = nullptr;
  if (HRESULT made = SHCreateItemFromIDList(item, IID_PPV_ARGS(&shellItemObject)); FAILED(made)) {
    return {.Moved = false, .Failure = FailureText(file, made)};
  }
  const std::unique_ptr<IShellItem, TReleased> shellItem(shellItemObject);
  operation->SetOwnerWindow(owner);
  HRESULT done =
      operation->SetOperationFlags(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING |
                                   FOF_SILENT | FOF_NOERRORUI | FOFX_RECYCLEONDELETE);
  if (SUCCEEDED(done)) {
    done = operation->DeleteItem(shellItem.get(), nullptr);
  }
  if (SUCCEEDED(done)) {
    done = operation->PerformOperations();
  }
  // Asked before `done` is looked at: a declined question must come back with no failure text,
  // even if the operation also reports an error.
  BOOL aborted = FALSE;
  if (SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && aborted) {
    return {};
  }
  if (FAILED(done)) {
    return {.Moved = false, .Failure = FailureText(file, done)};
  }
  return {.Moved = true, .Failure = {}};
}

}  // namespace

std::optional<TFileIdentity> ListedFileIdentity(const TListedFile& file) {
  return ListedFileIdentity(file, LongPathOf(file.Path));
}

// Opens for attributes only and shares everything, so other programs' handles seldom stand in the
// way. Backup semantics let a folder open too; the attribute test below then turns it down.
std::optional<TFileIdentity> ListedFileIdentity(const TListedFile& file, const std::wstring& name) {
  // The entry itself, not what a link leads to: the list ranked the link.
  const HANDLE handle = CreateFileW(
      name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  // When the read failed, `info` is still all zeros and this is 0; `read` is tested first below,
  // so an empty file cannot match by accident.
  const int64_t size =
      static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || size != file.Size ||
      SecondsSince1970(info.ftLastWriteTime) != file.Mtime) {
    return std::nullopt;
  }
  // The index comes in two halves: high 1 and low 2 make 4294967298. It tells files apart only
  // together with the volume's serial number.
  const TFileIdentity identity{info.dwVolumeSerialNumber,
                               (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  // A list entry without an identity is matched by size and time alone.
  if (file.Identity && *file.Identity != identity) {
    return std::nullopt;
  }
  return identity;
}

TRecycleOutcome MoveToRecycleBin(HWND owner, const TListedFile& file,
                                 const TFileIdentity& checked) {
  const TShellTarget target = ShellTargetOf(file.Path);
  if (target.Checked.empty()) {
    return {.Moved = false, .Failure = UnreachableText(file)};
  }
  // The very name the shell is given is the one checked.
  if (ListedFileIdentity(file, target.Checked) != checked) {
    // A file that is gone lands here too: an empty optional is unequal to any identity.
    return {.Moved = false, .Failure = ChangedText(file)};
  }
  // Checked is set but Path is not, so ShellTargetOf has left an item.
  if (target.Path.empty()) {
    return RecycleItem(owner, file, target.Item.get());
  }
  // The shell's operation takes a list of names, each ended by a null character, and a second
  // null character after the last.
  std::wstring from = target.Path;
  // pFrom points into `from`, which must stay unchanged until the call returns.
  from.append(2, L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags =
      FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT | FOF_NOERRORUI;
  const int result = SHFileOperationW(&operation);
  // Comes before the result test for the same reason as in RecycleItem: an abort is no failure.
  if (operation.fAnyOperationsAborted) {
    return {};
  }
  if (result != 0) {
    return {.Moved = false, .Failure = FailureText(file, result)};
  }
  return {.Moved = true, .Failure = {}};
}

std::wstring RecycleQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  // Only a size of exactly 1 takes the singular; an empty file reads "0 bytes".
  return L"Move this file to the Recycle Bin?\n\n" + Shown(file.Path) + L"\n" +
         WideFromUtf8(FormatGrouped(file.Size, 0, locale)) +
         (file.Size == 1 ? L" byte" : L" bytes");
}

std::wstring RecycledNotice(const TListedFile& file) {
  return L"Moved to the Recycle Bin: " + Shown(file.Path);
}

std::wstring ChangedText(const TListedFile& file, const wchar_t* nothingDone) {
  // `nothingDone` is set in mid-sentence, so it needs a small first letter and no full stop.
  return L"The file is gone or has changed since the list was made; " + std::wstring(nothingDone) +
         L":\n" + Shown(file.Path);
}

}  // namespace quarrow
