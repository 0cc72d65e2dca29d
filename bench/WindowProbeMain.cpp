// Measures the Windows window (quarrow.exe, already shown) on a large list, under Wine: sets the
// number field to N, presses the list button, and until a second after the run has ended keeps
// sending the window a message that does nothing, timing each answer. Prints, in seconds, the
// time from the press to the end of the run (the list then whole), the longest and the
// 99th-percentile wait for an answer, and the rows listed.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kStopBtn = 100;
constexpr int kListBtn = 101;
constexpr int kNbrEdt = 102;
constexpr int kListView1 = 105;

double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: window-probe N\n", stderr);
    return 2;
  }
  const long wanted = std::wcstol(argv[1], nullptr, 10);
  HWND window = nullptr;
  for (int tries = 0; tries < 600 && window == nullptr; ++tries) {
    window = FindWindowW(nullptr, L"Quarrow   V" QUARROW_VERSION);
    Sleep(100);
  }
  if (window == nullptr) {
    std::fputs("window-probe: no window\n", stderr);
    return 1;
  }
  const HWND stop = GetDlgItem(window, kStopBtn);
  const HWND list = GetDlgItem(window, kListView1);
  SendMessageW(GetDlgItem(window, kNbrEdt), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(std::to_wstring(wanted).c_str()));

  std::atomic<bool> pinging = true;
  std::mutex lock;
  std::vector<double> waits;
  std::thread pinger([&] {
    while (pinging) {
      const auto sent = TClock::now();
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60'000, &answer);
      const double wait = SecondsSince(sent);
      {
        const std::lock_guard guard(lock);
        waits.push_back(wait);
      }
      Sleep(5);
    }
  });

  // Sent, not posted: once the press is handled, the run has started and Stop shows.
  const auto pressed = TClock::now();
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(kListBtn, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, kListBtn)));
  while (IsWindowVisible(stop) && SecondsSince(pressed) < 1800) {
    Sleep(5);
  }
  const double whole = SecondsSince(pressed);
  DWORD_PTR rows = 0;
  SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60'000, &rows);
  Sleep(1000);
  pinging = false;
  pinger.join();
  std::sort(waits.begin(), waits.end());
  const double longest = waits.empty() ? 0 : waits.back();
  const double p99 = waits.empty() ? 0 : waits[waits.size() * 99 / 100];
  std::printf("%.3f %.3f %.3f %lu\n", whole, longest, p99, static_cast<unsigned long>(rows));
  return 0;
}
