#include "windows/RunMailbox.h"

#include <utility>

#include "engine/ReportText.h"
#include "platform/windows/WideText.h"
#include "windows/MemoText.h"

namespace quarrow {

namespace {

constexpr double kProgressInterval = 0.1;

}  // namespace

void TRunMailbox::Close() {
  const std::lock_guard lock(FLock);
  FOpen = false;
}

void TRunMailbox::Update(const std::function<void(TRunNews&)>& change) {
  const std::lock_guard lock(FLock);
  change(FNews);
  if (FOpen && !FPosted) {
    FPosted = PostMessageW(FWindow, FMessage, 0, 0) != 0;
  }
}

TRunNews TRunMailbox::Take() {
  const std::lock_guard lock(FLock);
  FPosted = false;
  return std::exchange(FNews, {});
}

TPostedObserver::TPostedObserver(TRunMailbox& mailbox, const TLocaleSettings& locale)
    : FMailbox(mailbox), FLocale(locale) {}

void TPostedObserver::ShowProgress(const TScanProgress& progress) {
  const double now = FSinceStart.Seconds();
  if (FLastProgress >= 0 && now - FLastProgress < kProgressInterval) {
    return;
  }
  FLastProgress = now;
  FMailbox.Update([&](TRunNews& news) { news.Progress = progress; });
}

void TPostedObserver::RunEnded(const TRunOutcome& outcome) {
  TShownResult result{
      .Report = MemoTextOf(ReportText(outcome.FileList, outcome.FileCount, FLocale)),
      .RunTime = WideFromUtf8(RunTimeText(FSinceStart.Seconds(), FLocale)),
      .FileCount = outcome.FileCount,
      .UnreadFolders = outcome.UnreadFolders,
      .Stopped = outcome.Stopped};
  FMailbox.Update([&](TRunNews& news) { news.Result = std::move(result); });
}

}  // namespace quarrow
