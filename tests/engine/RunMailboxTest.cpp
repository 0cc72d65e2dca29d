#include <gtest/gtest.h>

#include "windows/RunMailbox.h"

namespace quarrow {
namespace {

constexpr UINT kNews = WM_APP + 7;

// A window that only takes messages, and how many of the news are waiting for it.
struct TMessageWindow {
  HWND Handle =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ~TMessageWindow() { DestroyWindow(Handle); }
  int Waiting() const {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, Handle, kNews, kNews, PM_REMOVE)) {
      ++count;
    }
    return count;
  }
};

TEST(RunMailbox, OneMessageUntilTheNewsIsTakenAndTheLatestProgressOnly) {
  const TMessageWindow window;
  ASSERT_NE(window.Handle, nullptr);
  TRunMailbox mailbox(window.Handle, kNews);
  for (int64_t count = 1; count <= 3; ++count) {
    mailbox.Update([&](TRunNews& news) {
      news.Progress = TScanProgress();
      news.Progress->FileCount = count;
    });
  }
  EXPECT_EQ(window.Waiting(), 1);
  TRunNews news = mailbox.Take();
  ASSERT_TRUE(news.Progress);
  EXPECT_EQ(news.Progress->FileCount, 3);
  EXPECT_FALSE(news.Ended);

  mailbox.Update([](TRunNews& next) { next.Ended = true; });
  EXPECT_EQ(window.Waiting(), 1);
  news = mailbox.Take();
  EXPECT_TRUE(news.Ended);
  EXPECT_FALSE(news.Progress);
}

TEST(RunMailbox, NothingIsPostedOnceClosed) {
  const TMessageWindow window;
  TRunMailbox mailbox(window.Handle, kNews);
  mailbox.Close();
  mailbox.Update([](TRunNews& news) { news.Ended = true; });
  EXPECT_EQ(window.Waiting(), 0);
  EXPECT_TRUE(mailbox.Take().Ended);
}

}  // namespace
}  // namespace quarrow
