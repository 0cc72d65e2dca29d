#pragma once

#include <string>
#include <vector>

#include "platform/LocaleSettings.h"
#include "ui/ResultModel.h"

namespace quarrow::qtwindow {

// The status row's words for the selected `rows` of `model`: how many, their total as ranked and
// what deleting them would free (space on disk; nothing for a file with a link left outside the
// selection, once for one whose links are all in it). Empty with no row selected.
struct TSelectionText {
  std::string Text;
  std::string ToolTip;  // the same in exact bytes
};
TSelectionText SelectionText(const TResultModel& model, const std::vector<int>& rows,
                             const TLocaleSettings& locale);

}  // namespace quarrow::qtwindow
