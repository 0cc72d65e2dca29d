#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "actions/ListedFile.h"
#include "actions/RevealPath.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"

namespace quarrow {

// A line of the result area's text. A large report shares text blocks among lines, parted within
// a block by line separators, so a line is found by counting, not by its block.
struct TReportLine {
  int Number = 0;  // from 0
  int Start = 0;   // the document position of its first character
  int End = 0;     // the position after its line break
  QString Text;
};

// The line that holds the character at `position`.
TReportLine ReportLineAt(const QTextDocument& document, int position);

// What the line actions need of the window whose result area holds the report.
struct TReportSource {
  // The list the report was written from, changed when a file leaves it; null while a run is
  // going on and fills it.
  std::function<TFileList*()> List;
  // Whether the report's sizes are the space its files take on disk.
  std::function<bool()> OnDisk;
  // Shows news in the window's notice line.
  std::function<void(const QString& text)> Notice;
};

// The actions on the report's lines in a result area: a context menu (right click, the Menu key,
// Shift+F10) with Show in File Manager, Open, Copy Path and Move to Trash above the editor's own
// entries, and the Delete key as Move to Trash where the caret's line names a listed file and
// nothing is selected (elsewhere it deletes as in any editor). A line acts on its entry's exact
// path bytes while it reads as the run wrote it, else on the path its text now holds.
class TLineActions final : public QObject {
  Q_OBJECT

 public:
  // Owned by `memo`; `locale` and `desktop` must outlive it.
  TLineActions(QPlainTextEdit* memo, const TLocaleSettings& locale, const TDesktop& desktop,
               TReportSource source);

  TReportLine LineAt(int position) const { return ReportLineAt(*FMemo->document(), position); }
  TLineTarget TargetOf(const TReportLine& line) const;

  void ShowInFileManager(const TReportLine& line);
  void Open(const TReportLine& line);
  void CopyPath(const TReportLine& line);
  // Only for a line that names a listed file, and only once the user has confirmed: moves the
  // file to the trash, takes its line out of the report and its entry out of the list, and says
  // in the notice line what was moved and what it frees. A failure is told in the error box and
  // changes nothing. Where the desktop's trash cannot hold the file, the question says so and
  // offers Delete Permanently instead.
  void MoveToTrash(const TReportLine& line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DeletePermanently(const TReportLine& line, const TListedFile& file);
  // Takes the line of a file that is gone out of the report, and its entry out of the list.
  void TakeOut(const TReportLine& line, const TListedFile& file);
  // The menu for the line at `position`, shown at `place` in the viewport's coordinates.
  void ShowMenu(int position, const QPoint& place);
  // True for a key that acts here, which the editor then does not see.
  bool KeyPressed(const QKeyEvent& key);
  // Runs an action; a failure escaping it reaches the user in the error box.
  template <typename F>
  void Guarded(F action);
  QWidget* Window() const { return FMemo->window(); }

  QPlainTextEdit* const FMemo;
  const TLocaleSettings& FLocale;
  const TDesktop& FDesktop;
  const TReportSource FSource;
};

}  // namespace quarrow
