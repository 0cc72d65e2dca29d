#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ListingWindow.h"

namespace quarrow::test {

// The window operations as a recorder: what a run did, in order, and the result text it left.
class TRecordingWindow : public TListingWindow {
 public:
  std::string Root;
  int32_t Number = 100;
  std::string Result;
  std::string RunTime;
  std::vector<std::string> Calls;
  std::vector<std::string> FoldersEntered;
  // Called from ShowProgress with the number of the call (from 1), e.g. to press Stop.
  std::function<void(int)> OnEvents;

  std::string RootPath() override { return Root; }
  int32_t NumberValue() override { return Number; }
  void ClearResult() override {
    Result.clear();
    Calls.push_back("clear");
  }
  void AppendLines(std::string_view lines) override {
    Result.append(lines);
    Calls.push_back("append");
  }
  void CaretToStart() override { Calls.push_back("caret"); }
  void ShowStop(bool visible) override { Calls.push_back(visible ? "stop shown" : "stop hidden"); }
  void SetBusyCursor(bool busy) override { Calls.push_back(busy ? "busy" : "idle"); }
  void SetRunTimeText(const std::string& text) override {
    RunTime = text;
    Calls.push_back("run time");
  }
  void ShowUnreadFolders(int64_t count) override {
    Calls.push_back("unread " + std::to_string(count));
  }
  void ShowProgress(const TScanProgress& progress) override {
    FoldersEntered.emplace_back(progress.Folder);
    if (OnEvents) {
      OnEvents(static_cast<int>(FoldersEntered.size()));
    }
  }
};

}  // namespace quarrow::test
