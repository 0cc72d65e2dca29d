/*
 * Turns requests from the result view into work on the selected files. The view's signals and most
 * menu items enter through Guarded, so a standard exception ends in an error box. The copy actions
 * take the selection as it is, while those that touch files first report and drop what is gone
 * from disk. MoveToTrash goes furthest: it splits the files into groups, has TakeOut ask about and
 * act on each group, and gathers the results in one TTakenOut. Only then does it shrink the list
 * and after it the model, in that order.
 */
#include "ui/ResultActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "actions/RevealPath.h"
#include "actions/linux/FileManagerLauncher.h"
#include "actions/linux/FoundFile.h"
#include "actions/linux/GoneFile.h"
#include "actions/linux/MayRemove.h"
#include "actions/linux/OverlayLayer.h"
#include "actions/linux/PermanentDelete.h"
#include "actions/linux/Trash.h"
#include "actions/linux/TrashTexts.h"
#include "engine/EntryKey.h"
#include "engine/ReportText.h"
#include "engine/RunTexts.h"
#include "ui/ResultModel.h"

namespace quarrow::qtwindow {

namespace {

// Opening more files than this at once asks first, as file managers do.
constexpr size_t kOpenedWithoutAsking = 10;

// For messages and the copied report only. Decoding can replace bytes that are not valid text, so
// file operations and CopyPath work on the std::string path and never on the result of this.
QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The actions run inside Qt slots, and an exception must not unwind through Qt's event loop.
// Anything derived from std::exception, std::bad_alloc included, stops here; another type would
// pass through.
template <typename F>
void TResultActions::Guarded(F action) {
  try {
    action();
  } catch (const std::exception& failure) {
    FDesktop.ErrorBox(Window(), FromBytes(FailureText(failure)) + '.');
  }
}

// The view is the QObject parent, so it deletes this object with itself. Passing `this` as the
// context of each connection drops the connections when this object goes first.
TResultActions::TResultActions(TResultView* view, const TLocaleSettings& locale,
                               const TDesktop& desktop, TResultSource source)
    : QObject(view), FView(view), FLocale(locale), FDesktop(desktop), FSource(std::move(source)) {
  connect(view, &TResultView::RevealRequested, this,
          [this] { Guarded([this] { ShowInFileManager(); }); });
  connect(view, &TResultView::TrashRequested, this, [this] { Guarded([this] { MoveToTrash(); }); });
  connect(view, &TResultView::CopyRequested, this, [this] { Guarded([this] { CopyLines(); }); });
  connect(view, &TResultView::MenuRequested, this,
          [this](const QPoint& place) { Guarded([&] { ShowMenu(place); }); });
}

// Keeps the order of SelectedRows, one file per row. MoveToTrash depends on that: the same index
// picks a file here and its row there.
std::vector<TListedFile> TResultActions::SelectedFiles() const {
  std::vector<TListedFile> files;
  const TResultModel& model = *FView->Model();
  for (const int row : FView->SelectedRows()) {
    files.push_back(ListedFileOf(model.Entry(row)));
  }
  return files;
}

std::vector<TListedFile> TResultActions::FilesAsListed() const {
  std::vector<TListedFile> selected = SelectedFiles();
  std::vector<TListedFile> files;
  std::vector<std::pair<std::string, std::string>> failures;
  // Moving out of `selected` is fine because each index from Present comes up once. A failed file
  // keeps its path copied, as its entry is still read for the message.
  for (const size_t at : Present(selected)) {
    TListedFile& file = selected[at];
    std::string failure = FindAsListed(file).Failure;
    if (failure.empty()) {
      files.push_back(std::move(file));
    } else {
      failures.emplace_back(file.Path, std::move(failure));
    }
  }
  // A lone failure with nothing else left is told as a plain sentence, otherwise the failures are
  // listed against the number still present. With three selected, one gone, one changed and one
  // good, Present reports the first and the text here speaks of one out of two.
  if (failures.size() == 1 && files.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(failures.front().second) + '.');
  } else if (!failures.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(NotMovedText(failures, files.size() + failures.size())));
  }
  return files;
}

// Returns indexes rather than files, so a caller can still find the matching row or group. They
// come out ascending. ENOTDIR counts as gone too: a folder on the path has been replaced by
// something that is not a folder.
std::vector<size_t> TResultActions::Present(const std::vector<TListedFile>& files) const {
  std::vector<size_t> present;
  std::vector<std::pair<std::string, int>> gone;
  for (size_t at = 0; at < files.size(); ++at) {
    // A file that cannot be looked at (its folder closed to the user) is not gone: the action
    // then says why it cannot reach it.
    if (const int error = GoneError(files[at].Path); error == ENOENT || error == ENOTDIR) {
      gone.emplace_back(files[at].Path, error);
    } else {
      present.push_back(at);
    }
  }
  if (!gone.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(GoneText(gone, files.size(), FLocale)));
  }
  return present;
}

void TResultActions::ShowInFileManager() {
  std::vector<std::string> paths;
  for (TListedFile& file : FilesAsListed()) {
    paths.push_back(std::move(file.Path));
  }
  // Empty when nothing was selected or every file was dropped, which FilesAsListed has by then
  // told the user.
  if (paths.empty()) {
    return;
  }
  if (const int error = FDesktop.ShowInFileManager(paths); error != 0) {
    FDesktop.MessageBox(Window(), FromBytes(FileManagerErrorText(error)));
  }
}

void TResultActions::Open() {
  const std::vector<TListedFile> files = FilesAsListed();
  // The limit counts the files left after the check, not the rows selected: ten open at once,
  // eleven ask first.
  if (files.size() > kOpenedWithoutAsking &&
      !FDesktop.Confirm(Window(), QString("Open these %1 files?").arg(files.size()), "Open")) {
    return;
  }
  size_t failed = 0;
  for (const TListedFile& file : files) {
    failed += FDesktop.OpenFile(file.Path) ? 0 : 1;
  }
  if (failed == 1 && files.size() == 1) {
    FDesktop.ErrorBox(Window(), "No application could be started to open the file.");
  } else if (failed > 0) {
    FDesktop.ErrorBox(Window(),
                      QString("No application could be started to open %1 of the %2 files.")
                          .arg(failed)
                          .arg(files.size()));
  }
}

void TResultActions::CopyPath() {
  // The bytes themselves. The desktop's clipboard carries text, so a program that reads it gets
  // bytes that are no UTF-8 as U+FFFD.
  QByteArray paths;
  for (const TListedFile& file : SelectedFiles()) {
    paths += QByteArray::fromStdString(file.Path) + '\n';
  }
  if (paths.isEmpty()) {
    return;
  }
  // The clipboard takes ownership of the QMimeData, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData("text/plain", paths);
  QGuiApplication::clipboard()->setMimeData(data);
}

void TResultActions::CopyLines() {
  const TResultModel& model = *FView->Model();
  const std::vector<int> rows = FView->SelectedRows();
  std::string text;
  // With no selection the whole report is built from the list in its own order, whatever column
  // the view is sorted by; selected rows are written in the order SelectedRows gives them.
  if (rows.empty()) {
    if (model.List() == nullptr) {
      return;
    }
    text = ReportText(*model.List(), FSource.FileCount(), FLocale);
  } else {
    for (const int row : rows) {
      AppendReportLine(text, model.Entry(row), FLocale);
      text += '\n';
    }
  }
  QGuiApplication::clipboard()->setText(FromBytes(text));
}

void TResultActions::MoveToTrash() {
  // Null while a run fills the list. Leaving here keeps the files and the rows from changing under
  // that run.
  TFileList* const list = FSource.List();
  const std::vector<int> rows = FView->SelectedRows();
  if (list == nullptr || rows.empty()) {
    return;
  }
  std::vector<TListedFile> files = SelectedFiles();
  NoteOverlayLayers(files);
  // Where the desktop keeps no trash, or the trash has no room, the files are offered for
  // deleting instead, asked apart. Files the user may not take out of their folders (listed as
  // administrator) are told before any question, and nothing is tried on them.
  std::vector<size_t> toTrash;
  std::vector<size_t> toDelete;
  std::vector<std::pair<std::string, std::string>> refused;
  TTakenOut taken;
  // Each index lands in one of four groups: refused, no trash here, trash without room, or ready
  // for the trash. A refused file leaves the loop before the trash is looked at, so it is never
  // offered for deleting either.
  for (const size_t at : Present(files)) {
    if (std::string reason = MayNotRemoveReason(files[at].Path); !reason.empty()) {
      refused.emplace_back(files[at].Path, std::move(reason));
      continue;
    }
    if (!DesktopTrashHolds(files[at].Path)) {
      toDelete.push_back(at);
    } else {
      (TrashHasRoom(files[at].Path) ? toTrash : taken.NoRoom).push_back(at);
    }
  }
  if (!refused.empty()) {
    FDesktop.MessageBox(Window(), FromBytes(MayNotRemoveText(refused)));
  }
  const auto deleteFile = [](const TListedFile& file) { return DeletePermanently(file); };
  if (!toTrash.empty()) {
    TakeOut(files, toTrash, rows, taken, &TrashQuestion, "Move to Trash",
            [](const TListedFile& file) { return quarrow::MoveToTrash(file); });
  }
  if (!toDelete.empty()) {
    TakeOut(files, toDelete, rows, taken, &DeleteQuestion, "Delete Permanently", deleteFile);
  }
  // Holds files seen to have no room beforehand, followed by those whose move reported it, so
  // sorting restores the order of the selection. This must come after the trash step, which can
  // still add to the group.
  if (!taken.NoRoom.empty()) {
    std::sort(taken.NoRoom.begin(), taken.NoRoom.end());
    const std::vector<size_t> full = std::move(taken.NoRoom);
    TakeOut(files, full, rows, taken, &TrashFullQuestion, "Delete Permanently", deleteFile);
  }
  // Nothing leaves the list until the last question is answered, so all ranks noted by TakeOut
  // refer to the same state of it. The list must shrink before RemoveRanks, which adds the number
  // of ranks to the entry count to get the old size.
  for (const size_t at : taken.Files) {
    list->Remove(files[at].Path, files[at].Size);
  }
  // RemoveRanks searches the ranks by halves and needs them ascending, but the groups appended
  // theirs one after another.
  std::sort(taken.Ranks.begin(), taken.Ranks.end());
  FView->Model()->RemoveRanks(taken.Ranks);
  if (!taken.Notice.empty()) {
    FSource.Notice(FromBytes(taken.Notice));
  }
  if (files.size() == 1 && !taken.Failures.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(taken.Failures.front().second) + '.');
  } else if (!taken.Failures.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(NotMovedText(taken.Failures, files.size())));
  }
}

template <typename TAct>
void TResultActions::TakeOut(const std::vector<TListedFile>& files,
                             const std::vector<size_t>& chosen, const std::vector<int>& rows,
                             TTakenOut& taken, TQuestion question, const QString& action,
                             TAct act) {
  std::vector<TListedFile> asked;
  for (const size_t at : chosen) {
    asked.push_back(files[at]);
  }
  // Declining leaves `taken` untouched, so this group's files stay on disk and in the list while
  // the other groups go on.
  if (!FDesktop.Confirm(Window(), FromBytes(question(asked, FLocale)), action)) {
    return;
  }
  int64_t freed = 0;
  size_t done = 0;
  for (const size_t at : chosen) {
    auto outcome = act(files[at]);
    // Decided at compile time, so the outcome of a delete needs no NoRoom member. A full trash is
    // not recorded as a failure: the file is put aside and MoveToTrash offers it for deleting.
    if constexpr (std::is_same_v<decltype(outcome), TTrashOutcome>) {
      if (outcome.NoRoom) {
        taken.NoRoom.push_back(at);
        continue;
      }
    }
    if (!outcome.Failure.empty()) {
      taken.Failures.emplace_back(files[at].Path, std::move(outcome.Failure));
      continue;
    }
    taken.Files.push_back(at);
    // The rank is noted instead of the row because the model removes by rank, which does not
    // depend on the sort shown.
    taken.Ranks.push_back(FView->Model()->Rank(rows[at]));
    freed += outcome.FreedBytes;
    ++done;
    if (asked.size() == 1) {
      if constexpr (std::is_same_v<decltype(outcome), TTrashOutcome>) {
        taken.Notice = TrashedNotice(files[at], outcome, FLocale);
      } else {
        taken.Notice = DeletedNotice(files[at], outcome, FLocale);
      }
    }
  }
  // The button's label also selects the wording, so it must match the text MoveToTrash passes,
  // letter for letter. With three files chosen and one failing, the notice speaks of two and the
  // bytes those two freed.
  if (asked.size() > 1 && done > 0) {
    taken.Notice = action == "Move to Trash" ? TrashedNotice(done, freed, FLocale)
                                             : DeletedNotice(done, freed, FLocale);
  }
}

void TResultActions::ShowMenu(const QPoint& place) {
  // popup returns at once, so the menu has to outlive this call; it deletes itself on closing.
  auto* menu = new QMenu(FView);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool selected = FView->selectionModel()->hasSelection();
  const auto add = [&](const char* icon, const QString& text, void (TResultActions::*action)(),
                       bool enabled) {
    QAction* item = menu->addAction(QIcon::fromTheme(icon), text);
    item->setEnabled(enabled);
    // `this` and `action` are captured by value because the item fires after ShowMenu has returned
    // and its locals are gone.
    connect(item, &QAction::triggered, this,
            [this, action] { Guarded([&] { (this->*action)(); }); });
    return item;
  };
  add("system-file-manager", "Show in File Manager", &TResultActions::ShowInFileManager, selected)
      ->setShortcut(QKeySequence(Qt::Key_Return));
  add("document-open", "Open", &TResultActions::Open, selected);
  add("edit-copy", "Copy Path", &TResultActions::CopyPath, selected);
  // Also disabled while there is no list to take from, matching the early return in MoveToTrash.
  add("user-trash", "Move to Trash", &TResultActions::MoveToTrash,
      selected && FSource.List() != nullptr)
      ->setShortcut(QKeySequence::Delete);
  menu->addSeparator();
  add("edit-copy", selected ? "Copy" : "Copy All", &TResultActions::CopyLines,
      FView->Model()->rowCount() > 0)
      ->setShortcut(QKeySequence::Copy);
  QAction* all = menu->addAction(QIcon::fromTheme("edit-select-all"), "Select All");
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(FView->Model()->rowCount() > 0);
  connect(all, &QAction::triggered, FView, &QAbstractItemView::selectAll);
  menu->popup(place);
}

}  // namespace quarrow::qtwindow
