#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actions/ListedFile.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"
#include "ui/ResultView.h"

namespace quarrow::qtwindow {

// What the actions on the list need of the window.
struct TResultSource {
  // The run state's list, from which a moved file's entry goes; null while a run fills it.
  std::function<TFileList*()> List;
  // The files examined by the run shown, for the report's last line.
  std::function<int64_t()> FileCount;
  // Shows news in the window's notice line.
  std::function<void(const QString& text)> Notice;
};

// The actions on the selected rows of the result list, from its context menu (Show in File
// Manager, Open, Copy Path, Move to Trash, Copy, Select All) and its keys. Each acts on the
// entries' exact path bytes.
class TResultActions final : public QObject {
  Q_OBJECT

 public:
  // Owned by `view`; `locale` and `desktop` must outlive it.
  TResultActions(TResultView* view, const TLocaleSettings& locale, const TDesktop& desktop,
                 TResultSource source);

  // All selected files in one request to the file manager.
  void ShowInFileManager();
  // Each selected file with its default application; more than ten only once the user agreed.
  void Open();
  // The selected files' paths, one a line.
  void CopyPath();
  // The selected rows as report lines, top to bottom; with none selected the whole report: the
  // lines largest first, an empty line and the count of files examined.
  void CopyLines();
  // Only between runs, and once the user has confirmed for all selected files at once: moves each
  // to the trash, takes the moved out of the list, says in the notice line what was moved and
  // what it frees, and names in the error box those that had changed or could not be moved.
  // Files where the desktop keeps no trash, or where the trash has no room (told before the move
  // where the drive is seen full, else by the move), are offered for Delete Permanently in a
  // question of their own.
  void MoveToTrash();
  // The menu for the selection, at `place` on the screen.
  void ShowMenu(const QPoint& place);

 private:
  // What a move to the trash or a delete took out of the list, and what it tells.
  struct TTakenOut {
    std::vector<size_t> Files;  // of the files selected
    std::vector<size_t> Ranks;  // in the list
    std::vector<std::pair<std::string, std::string>> Failures;
    std::string Notice;
    // Of the files selected, those the trash has no room for: offered for deleting.
    std::vector<size_t> NoRoom;
  };
  using TQuestion = std::string (*)(const std::vector<TListedFile>&, const TLocaleSettings&);

  std::vector<TListedFile> SelectedFiles() const;
  // The selected files still at their paths as listed; those gone are told at once (Present), the
  // error box names the others.
  std::vector<TListedFile> FilesAsListed() const;
  // Which of `files` are still there; those that are gone are told at once in the error box.
  std::vector<size_t> Present(const std::vector<TListedFile>& files) const;
  // Asks once for the `chosen` of `files` (shown in `rows`), then acts on each.
  template <typename TAct>
  void TakeOut(const std::vector<TListedFile>& files, const std::vector<size_t>& chosen,
               const std::vector<int>& rows, TTakenOut& taken, TQuestion question,
               const QString& action, TAct act);
  // Runs an action; a failure escaping it reaches the user in the error box.
  template <typename F>
  void Guarded(F action);
  QWidget* Window() const { return FView->window(); }

  TResultView* const FView;
  const TLocaleSettings& FLocale;
  const TDesktop& FDesktop;
  const TResultSource FSource;
};

}  // namespace quarrow::qtwindow
