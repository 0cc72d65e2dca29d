#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ReportText.h"
#include "engine/RunObserver.h"

namespace quarrow::test {

// A run's observer as a recorder: the folders its progress named, and the report its outcome gives.
class TRecordingObserver : public TRunObserver {
 public:
  std::string Report;
  int64_t UnreadFolders = -1;
  bool Stopped = false;
  int Ends = 0;
  std::vector<std::string> FoldersEntered;
  // Called from ShowProgress with the number of the call (from 1), e.g. to press Stop.
  std::function<void(int)> OnEvents;

  void ShowProgress(const TScanProgress& progress) override {
    FoldersEntered.emplace_back(progress.Folder);
    if (OnEvents) {
      OnEvents(static_cast<int>(FoldersEntered.size()));
    }
  }
  void RunEnded(const TRunOutcome& outcome) override {
    Report = ReportText(outcome.FileList, outcome.FileCount, outcome.Locale);
    UnreadFolders = outcome.UnreadFolders;
    Stopped = outcome.Stopped;
    ++Ends;
  }
};

}  // namespace quarrow::test
