/*
 * Drives a mailbox whose wake callback only counts its calls, to show how many wakes a series of
 * updates costs. Update edits the waiting news in place and Take empties it; after a successful
 * wake, further updates ask for none until Take. Everything runs on one thread, so the counts are
 * exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/RunMailbox.h"
#include "engine/RunNews.h"
#include "engine/RunObserver.h"

namespace quarrow {
namespace {

// A window that counts how often it was woken, and can refuse a wake as a full queue does.
struct TWakeCount {
  int Wakes = 0;
  bool Refuse = false;
  // Declared last, so that the members its callback reaches through this are initialised before it
  // and outlive it.
  TRunMailbox Mailbox{[this] {
    ++Wakes;
    return !Refuse;
  }};
};

void TellProgress(TRunMailbox& mailbox, int64_t count) {
  mailbox.Update([&](TRunNews& news) {
    news.Progress = TScanProgress();
    news.Progress->FileCount = count;
  });
}

TEST(RunMailbox, OneWakeUntilTheNewsIsTakenAndTheLatestProgressOnly) {
  TWakeCount window;
  for (int64_t count = 1; count <= 3; ++count) {
    TellProgress(window.Mailbox, count);
  }
  EXPECT_EQ(window.Wakes, 1);
  TRunNews news = window.Mailbox.Take();
  ASSERT_TRUE(news.Progress);
  EXPECT_EQ(news.Progress->FileCount, 3);
  EXPECT_FALSE(news.Ended);

  window.Mailbox.Update([](TRunNews& next) { next.Ended = true; });
  EXPECT_EQ(window.Wakes, 2);
  news = window.Mailbox.Take();
  EXPECT_TRUE(news.Ended);
  EXPECT_FALSE(news.Progress);
}

TEST(RunMailbox, AWakeThatCouldNotBeAskedIsAskedAgainAtTheNextNews) {
  TWakeCount window;
  window.Refuse = true;
  TellProgress(window.Mailbox, 1);
  window.Refuse = false;
  TellProgress(window.Mailbox, 2);
  TellProgress(window.Mailbox, 3);
  // The refused call counts too: update 1 asks and fails, update 2 asks again, update 3 finds a
  // wake pending.
  EXPECT_EQ(window.Wakes, 2);
  EXPECT_EQ(window.Mailbox.Take().Progress->FileCount, 3);
}

TEST(RunMailbox, NobodyIsWokenOnceClosed) {
  TWakeCount window;
  window.Mailbox.Close();
  window.Mailbox.Update([](TRunNews& news) { news.Ended = true; });
  EXPECT_EQ(window.Wakes, 0);
  EXPECT_TRUE(window.Mailbox.Take().Ended);
}

}  // namespace
}  // namespace quarrow
