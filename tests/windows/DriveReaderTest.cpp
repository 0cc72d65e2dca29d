#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "windows/DriveReader.h"

namespace quarrow {

using namespace winwindow;
namespace {

constexpr UINT kRead = WM_APP + 9;
constexpr DWORD kPatience = 10'000;  // milliseconds: a read that never ends fails the test

struct TMessageWindow {
  HWND Handle =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ~TMessageWindow() { DestroyWindow(Handle); }
  // Waits for the reader's message; false after kPatience.
  bool AwaitRead() const {
    const ULONGLONG until = GetTickCount64() + kPatience;
    MSG message;
    while (GetTickCount64() < until) {
      if (PeekMessageW(&message, Handle, kRead, kRead, PM_REMOVE)) {
        return true;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
    }
    return false;
  }
};

// A drive read that waits until the test lets it go, as a disconnected share would.
struct TGate {
  std::mutex Lock;
  std::condition_variable Opened;
  bool Open = false;
  int Reads = 0;
  std::vector<TDriveItem> Read() {
    std::unique_lock lock(Lock);
    ++Reads;
    Opened.wait(lock, [this] { return Open; });
    Open = false;
    return {{"n:\\", L"n: \\\\srv\\share (" + std::to_wstring(Reads) + L")", -1}};
  }
  void Let() {
    const std::lock_guard lock(Lock);
    Open = true;
    Opened.notify_all();
  }
};

TEST(DriveReader, AReadThatWaitsHoldsNothingUpAndOneAskedMeanwhileFollows) {
  const TMessageWindow window;
  ASSERT_NE(window.Handle, nullptr);
  TGate gate;
  TDriveReader reader(window.Handle, kRead, [&] { return gate.Read(); });
  reader.Read();
  // The read waits: the caller is not held up and nothing is there yet.
  reader.Read();
  reader.Read();
  EXPECT_FALSE(reader.Take());
  gate.Let();
  ASSERT_TRUE(window.AwaitRead());
  auto first = reader.Take();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(first->front().Text, L"n: \\\\srv\\share (1)");
  // The two asked for during the first make one more read.
  gate.Let();
  ASSERT_TRUE(window.AwaitRead());
  auto second = reader.Take();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->front().Text, L"n: \\\\srv\\share (2)");
  const std::lock_guard lock(gate.Lock);
  EXPECT_EQ(gate.Reads, 2);
}

TEST(DriveReader, AReaderGoneBeforeTheReadEndsIsToldNothing) {
  const TMessageWindow window;
  ASSERT_NE(window.Handle, nullptr);
  auto gate = std::make_shared<TGate>();
  {
    TDriveReader reader(window.Handle, kRead, [gate] { return gate->Read(); });
    reader.Read();
  }
  gate->Let();
  // The read has ended, and its thread let go of everything, once the gate is the test's alone.
  const ULONGLONG until = GetTickCount64() + kPatience;
  while (gate.use_count() > 1 && GetTickCount64() < until) {
    Sleep(10);
  }
  ASSERT_EQ(gate.use_count(), 1);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, window.Handle, kRead, kRead, PM_REMOVE));
}

}  // namespace
}  // namespace quarrow
