/*
 * Builds real folder trees on disk through the Windows API for tests. The constructor picks a
 * fresh folder and keeps its path in FRoot, the only state; the helpers turn a path relative to it
 * into an absolute wide one and act on that, and the destructor removes the whole tree. Calls the
 * setup depends on go through Check, which throws, so a test stops at a broken setup instead of
 * failing later for an unclear reason.
 */
#include "tests/support/TempTree.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace quarrow::test {

namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) {
    throw std::runtime_error(what);
  }
}

// Paths with '/' or '\' between names, of any length.
std::wstring Wide(const std::string& path) {
  return LongPathOf(path);
}

// FILETIME counts 100-nanosecond ticks from 1601, so the seconds from 1601 to 1970 are added
// first: 1700000000 becomes 133444736000000000 ticks, split into two 32-bit halves.
FILETIME FileTimeOf(int64_t secondsSinceEpoch) {
  const auto ticks = static_cast<ULONGLONG>(secondsSinceEpoch + 11644473600) * 10000000;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

TTempTree::TTempTree(const std::string& base) {
  const std::filesystem::path folder =
      base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(Wide(base));
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && FRoot.empty(); ++attempt) {
    const std::filesystem::path candidate =
        folder / ("quarrow-test-" + std::to_string(seed() % 1000000000));
    // CreateDirectoryW fails on a name that exists, so a folder already there is not taken over;
    // the loop draws another number.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      FRoot = Utf8FromWide(candidate.wstring()) + "\\";
    }
  }
  Check(!FRoot.empty(), "create a temporary folder");
}

TTempTree::~TTempTree() {
  std::error_code error;
  // The error_code overload reports a failure instead of throwing, which must not happen in a
  // destructor.
  std::filesystem::remove_all(Wide(FRoot), error);
}

void TTempTree::Folder(const std::string& relative) const {
  std::filesystem::create_directories(Wide(PathOf(relative)));
}

void TTempTree::File(const std::string& relative, int64_t size, int64_t mtime) const {
  const std::wstring path = Wide(PathOf(relative));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(file != INVALID_HANDLE_VALUE, "create " + relative);
  DWORD returned = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  const FILETIME written = FileTimeOf(mtime);
  // Each step runs only if the one before succeeded, and the handle is closed before Check can
  // throw.
  const bool done = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
                    SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  Check(done, "size and date " + relative);
}

void TTempTree::Symlink(const std::string& relative, const std::string& target) const {
  Check(CreateSymbolicLinkW(Wide(PathOf(relative)).c_str(), Wide(target).c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY),
        "symlink " + relative);
}

void TTempTree::Chmod(const std::string& relative, unsigned mode) const {
  const std::wstring path = Wide(PathOf(relative));
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Only the owner's write bit counts here: 0500 sets read-only, 0700 clears it.
  Check(attributes != INVALID_FILE_ATTRIBUTES &&
            SetFileAttributesW(path.c_str(), (mode & 0200) ? attributes & ~FILE_ATTRIBUTE_READONLY
                                                           : attributes | FILE_ATTRIBUTE_READONLY),
        "attributes " + relative);
}

std::string AsUnprivilegedUser(const std::function<std::string()>& work) {
  return work();
}

}  // namespace quarrow::test
