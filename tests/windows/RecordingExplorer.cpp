// Stands in for explorer.exe in a test's own Wine prefix: appends the arguments it was started
// with, as one line of UTF-8, to the file that QUARROW_EXPLORER_RECORD names.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/WideText.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  wchar_t record[32768];
  const DWORD length = GetEnvironmentVariableW(L"QUARROW_EXPLORER_RECORD", record, 32768);
  if (length == 0 || length >= 32768) {
    return 1;
  }
  FILE* file = _wfopen(record, L"ab");
  if (file == nullptr) {
    return 1;
  }
  const std::string line = quarrow::Utf8FromWide(arguments) + "\n";
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
