/*
 * Runs the line of buttons that compares the current file list with one saved as CSV, and the
 * dialog of saved files that are gone. Open reads a saved list and emits Changed; Compare then
 * sets a run against it and keeps what the buttons and StatusText need. Clear drops the saved list
 * and emits Changed again. The buttons' visibility follows from this state alone, through
 * ShowButtons.
 */
#include "ui/CompareLine.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/ListComparison.h"
#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow::qtwindow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The number is grouped by the locale, and only 1 takes the singular: "1 file", but "0 files".
QString Counted(size_t count, const char* one, const char* many, const TLocaleSettings& locale) {
  return FromBytes(FormatGrouped(static_cast<int64_t>(count), 0, locale)) + ' ' +
         (count == 1 ? one : many);
}

}  // namespace

// `gone` holds indexes into saved.Files, each of which must be in range. The rows take their texts
// here, so neither argument is needed once the dialog is built.
TGoneFileList::TGoneFileList(const TSavedList& saved, const std::vector<size_t>& gone,
                             const QString& savedName, const TLocaleSettings& locale,
                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Saved files that are gone");
  auto* heading = new QLabel(this);
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setText(Counted(gone.size(), "file", "files", locale) + " of " + savedName +
                   (gone.size() == 1 ? " is" : " are") + " no longer on the drive:");
  List->setColumnCount(3);
  List->setHeaderLabels({"Saved size", "Modified", "Path"});
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setAccessibleName("Saved files that are gone");
  for (const size_t at : gone) {
    const TSavedFile& file = saved.Files[at];
    // The date field may be padded on the left. For a field that is blank or empty,
    // find_first_not_of gives npos, and min brings that down to the length, as substr would throw
    // for a start past the end.
    const std::string_view date = file.DateField;
    auto* item = new QTreeWidgetItem(
        List, {FromBytes(SizeText(file.Size, locale)),
               FromBytes(date.substr(std::min(date.find_first_not_of(' '), date.size()))),
               FromBytes(ShownPath(file.Path))});
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    // The cell shows the shortened size; the tooltip gives the exact one.
    item->setToolTip(0, FromBytes(ExactSizeText(file.Size, locale)));
    item->setToolTip(2, item->text(2));
  }
  List->header()->setStretchLastSection(true);
  List->resizeColumnToContents(0);
  List->resizeColumnToContents(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(List);
  layout->addWidget(buttons);
  resize(720, 360);
}

TCompareLine::TCompareLine(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent)
    : QWidget(parent), FLocale(locale), FDesktop(desktop) {
  CompareBtn->setText("Compare with a saved list…");
  CompareBtn->setToolTip(
      "Shows how each listed file changed since a list saved as CSV, and which saved files are "
      "gone (Ctrl+O)");
  ClearBtn->setText("Clear comparison");
  GoneBtn->setToolTip("Lists the files of the saved list that are no longer on the drive");
  for (QPushButton* button : {CompareBtn, GoneBtn, ClearBtn}) {
    // Lets Enter press the focused button, as Space does.
    button->setAutoDefault(true);
  }
  OpenDialog->setWindowTitle("Compare with a saved list");
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters({"CSV (*.csv)", "All files (*)"});
  connect(CompareBtn, &QPushButton::clicked, this, &TCompareLine::CompareBtnClick);
  connect(GoneBtn, &QPushButton::clicked, this, &TCompareLine::GoneBtnClick);
  connect(ClearBtn, &QPushButton::clicked, this, &TCompareLine::Clear);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(CompareBtn);
  layout->addWidget(GoneBtn);
  layout->addWidget(ClearBtn);
  // The window's locale is not made yet: nothing is told until a list is compared.
  GoneBtn->hide();
  ClearBtn->hide();
}

void TCompareLine::CompareBtnClick() {
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) {
    return;
  }
  Open(QFile::encodeName(OpenDialog->selectedFiles().first()).toStdString());
}

bool TCompareLine::Open(const std::string& fileName) {
  // The list is read into a local first, so a file that cannot be read leaves the current
  // comparison as it was.
  TSavedList saved = ReadSavedList(fileName);
  if (!saved.Error.empty()) {
    FDesktop.ErrorBox(window(), "Cannot compare with " + FromBytes(saved.Error) + '.');
    return false;
  }
  FSaved = std::move(saved);
  // For "/home/list.csv" the last slash is at 5 and the name starts at 6. Without a slash, npos +
  // 1 wraps to 0 and the whole name is kept.
  FSavedName = FromBytes(ShownPath(std::string_view(fileName).substr(fileName.rfind('/') + 1)));
  CompareBtn->setToolTip("Compared with " + FromBytes(ShownPath(fileName)) +
                         "; choose another saved list (Ctrl+O)");
  // The results kept belong to the previous saved list, so they go before Changed tells others to
  // compare anew.
  Forget();
  emit Changed();
  return true;
}

void TCompareLine::Clear() {
  if (!FSaved) {
    return;
  }
  FSaved.reset();
  FSavedName.clear();
  // The dialog shows files of the list being dropped, so it is closed with it.
  if (FShown != nullptr) {
    FShown->close();
  }
  Forget();
  emit Changed();
}

// Needs a saved list, as FSaved is dereferenced unchecked: call it only after an Open that
// returned true and before the next Clear.
TComparedRun TCompareLine::Compare(const TFileList& list) {
  TComparedRun compared = CompareRunWithSaved(list, *FSaved, FLocale);
  FGone = compared.Gone;
  FNoLongerListed = compared.NoLongerListed;
  ShowButtons();
  return compared;
}

void TCompareLine::Forget() {
  FGone.clear();
  FNoLongerListed = 0;
  ShowButtons();
}

QString TCompareLine::StatusText(int64_t totalGrowth) const {
  // The total is passed off as a single entry that grew, so that ChangeText words it like an
  // entry's change. A total of 0 is written directly.
  const TEntryChange total{.Change = TChange::Grew, .Growth = totalGrowth};
  QString text = "compared with " + FSavedName + ", growth of the listed files: " +
                 (totalGrowth == 0 ? QString("0") : FromBytes(ChangeText(total, FLocale))) +
                 " bytes";
  if (FNoLongerListed != 0) {
    text += "; " + Counted(FNoLongerListed, "saved file is", "saved files are", FLocale) +
            " no longer among the largest";
  }
  return text;
}

void TCompareLine::GoneBtnClick() {
  if (!FSaved || FGone.empty()) {
    return;
  }
  if (FShown == nullptr) {
    FShown = new TGoneFileList(*FSaved, FGone, FSavedName, FLocale, window());
    FShown->setAttribute(Qt::WA_DeleteOnClose);
  }
  FShown->show();
  FShown->raise();
  FShown->activateWindow();
}

void TCompareLine::ShowButtons() {
  // With nothing gone the old text stays, unseen, as the button is hidden below.
  if (!FGone.empty()) {
    GoneBtn->setText(Counted(FGone.size(), "saved file gone…", "saved files gone…", FLocale));
  }
  GoneBtn->setVisible(!FGone.empty());
  ClearBtn->setVisible(FSaved.has_value());
  // Showing or hiding a button changes the width needed, so the line takes its new size before
  // Resized is emitted.
  adjustSize();
  emit Resized();
}

}  // namespace quarrow::qtwindow
