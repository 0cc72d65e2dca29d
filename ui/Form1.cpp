#include "ui/Form1.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <climits>
#include <cstdlib>

#include "actions/CsvExport.h"
#include "actions/RevealPath.h"
#include "engine/ListingRun.h"
#include "engine/ProgressText.h"
#include "ui/DriveSelector.h"

namespace quarrow {

namespace {

constexpr int kProgressInterval = 100;  // milliseconds between two progress lines
constexpr int kClientWidth = 1153;
constexpr int kClientHeight = 739;

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string CurrentFolder() {
  std::string folder;
  if (char* cwd = getcwd(nullptr, 0)) {
    folder = cwd;
    std::free(cwd);
  }
  return folder;
}

template <typename F>
class TOnExit {
 public:
  explicit TOnExit(F action) : FAction(std::move(action)) {}
  ~TOnExit() { FAction(); }
  TOnExit(const TOnExit&) = delete;
  TOnExit& operator=(const TOnExit&) = delete;

 private:
  F FAction;
};

}  // namespace

TForm1::TForm1(std::vector<TDrive> drives, TDesktop desktop)
    : FScale(screen()->logicalDotsPerInch()),
      FDesktop(std::move(desktop)),
      FLocale(ReadLocaleSettings()),
      FRunState(FLocale) {
  FormCreate(drives);
}

void TForm1::FormCreate(const std::vector<TDrive>& drives) {
  setWindowTitle("Quarrow   V" QUARROW_VERSION);
  setFont(Arial(16));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);

  StopBtn->setText("Stop");
  StopBtn->hide();
  ListBtn->setText("List largest files on selected drive");
  Label1->setText("Number to list");
  NbrEdt->setRange(INT_MIN, INT_MAX);
  NbrEdt->setValue(100);
  DriveComboBox1->setFont(Arial(15));
  FillDriveSelector(*DriveComboBox1, drives, CurrentFolder());
  Label2->setText("Select Drive");
  Label3->setText("Click a file to open the containing folder");
  Label3->setFont(Arial(15));
  TimeLbl->setText("Run time: ");
  TimeLbl->installEventFilter(this);
  SetUpMemo();
  SetUpNotice();
  Button1->setText("Save CSV file list  for Excel");
  SetUpSaveDialog();

  setTabOrder(StopBtn, ListBtn);
  setTabOrder(ListBtn, NbrEdt);
  setTabOrder(NbrEdt, DriveComboBox1);
  setTabOrder(DriveComboBox1, Memo1);
  setTabOrder(Memo1, Button1);

  Bind(StopBtn, &TForm1::StopBtnClick);
  Bind(ListBtn, &TForm1::ListBtnClick);
  Bind(Button1, &TForm1::Button1Click);
  connect(Memo1, &TMemo::Clicked, this, [this] { Guarded(&TForm1::Memo1Click); });

  PlaceControls();
  resize(FScale.Px(kClientWidth), FScale.Px(kClientHeight));
  move(screen()->availableGeometry().center() - rect().center());
}

QFont TForm1::Arial(int designPixels) const {
  return FScale.Font(QFont("Arial"), designPixels);
}

void TForm1::SetUpMemo() {
  // The report's columns line up only in a fixed-pitch font.
  Memo1->setFont(FScale.Font(QFontDatabase::systemFont(QFontDatabase::FixedFont), 13));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TForm1::SetUpNotice() {
  QFont font = Arial(15);
  font.setUnderline(true);
  StaticText1->setFont(font);
  QPalette blue = StaticText1->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  StaticText1->setPalette(blue);
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->setCursor(Qt::PointingHandCursor);
  StaticText1->setFocusPolicy(Qt::NoFocus);
  ShowNotice();
}

void TForm1::PlaceControls() {
  StopBtn->setGeometry(FScale.Rect(495, 51, 84, 28));
  ListBtn->setGeometry(FScale.Rect(495, 15, 370, 28));
  Label1->move(FScale.Px(387), FScale.Px(15));
  NbrEdt->setGeometry(FScale.Rect(387, 42, 64, 28));
  DriveComboBox1->setGeometry(FScale.Rect(27, 51, 280, 23));
  Label2->move(FScale.Px(27), FScale.Px(27));
  Label3->move(FScale.Px(18), FScale.Px(108));
  TimeLbl->move(FScale.Px(567), FScale.Px(108));
  Button1->setGeometry(FScale.Rect(612, 54, 253, 28));
  // Labels size themselves to their text.
  for (QLabel* label : {Label1, Label2, Label3, TimeLbl}) {
    label->adjustSize();
  }
}

void TForm1::SetUpSaveDialog() {
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setDefaultSuffix("csv");
  SaveDialog1->setNameFilters({"CSV (*.csv)", "All files (*.*)"});
  // The same dialog every time, so it offers the name chosen before; an existing file is
  // replaced without a question.
  SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Memo1 keeps its design distance to all four edges; StaticText1 runs along the bottom.
  const int left = FScale.Px(34);
  const int top = FScale.Px(152);
  const int right = FScale.Px(kClientWidth - 34 - 1079);
  const int bottom = FScale.Px(kClientHeight - 152 - 553);
  Memo1->setGeometry(left, top, width() - left - right, height() - top - bottom);
  StaticText1->setGeometry(0, height() - FScale.Px(21), width(), FScale.Px(21));
}

void TForm1::Bind(QPushButton* button, void (TForm1::*handler)()) {
  connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TForm1::Guarded(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& failure) {
    FDesktop.ErrorBox(this, QString::fromLocal8Bit(failure.what()) + '.');
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TimeLbl && event->type() == QEvent::MouseButtonRelease) {
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() == Qt::LeftButton &&
        TimeLbl->rect().contains(release->position().toPoint())) {
      Guarded(&TForm1::TimeLblClick);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The walk ends at its next entry; the run's handler then returns and the program ends.
  if (FRunning) {
    FRunState.Tag = 1;
  }
  QWidget::closeEvent(event);
}

void TForm1::ListBtnClick() {
  FRunning = true;
  ListBtn->setEnabled(false);
  const TOnExit idle([this] {
    // Also after a failure part-way, the window returns to its state between runs.
    SetBusyCursor(false);
    ShowStop(false);
    ListBtn->setEnabled(true);
    FRunning = false;
    ShowNotice();
  });
  FSinceProgress.invalidate();
  FUnreadFolders = 0;
  RunListing(*this, FRunState, FLocale, ScanOptions);
}

void TForm1::StopBtnClick() {
  FRunState.Tag = 1;
}

void TForm1::TimeLblClick() {
  FDesktop.OpenUrl(QUrl(QUARROW_HOME_PAGE));
}

void TForm1::Button1Click() {
  if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
    return;
  }
  const QString fileName = SaveDialog1->selectedFiles().first();
  if (const int error =
          SaveCsvFile(*FRunState.Snapshot(), QFile::encodeName(fileName).toStdString());
      error != 0) {
    FDesktop.ErrorBox(this, QString::fromStdString(SaveErrorText(error)) + '.');
  }
}

void TForm1::Memo1Click() {
  // The line of the later end of the selection, as it now stands: the user may have edited it.
  const int caret = Memo1->textCursor().selectionEnd();
  const QString line = Memo1->document()->findBlock(caret).text();
  const int error =
      FDesktop.ShowInFileManager(PathFromReportLine(line.toLocal8Bit().toStdString()));
  if (error != 0) {
    FDesktop.MessageBox(this, QString::fromLocal8Bit(FileManagerErrorText(error)));
  }
}

std::string TForm1::RootPath() {
  return SelectedRootPath(*DriveComboBox1);
}

int32_t TForm1::NumberValue() {
  // Text that is no whole number yet (empty, a lone sign) reads as 0.
  return NbrEdt->hasAcceptableInput() ? NbrEdt->value() : 0;
}

void TForm1::ClearResult() {
  Memo1->clear();
}

void TForm1::AppendLines(std::string_view lines) {
  // The whole report set in one go: line by line, 100,000 lines would take far too long.
  Memo1->setPlainText(Memo1->toPlainText() + FromBytes(lines));
}

void TForm1::CaretToStart() {
  Memo1->moveCursor(QTextCursor::Start);
  Memo1->ensureCursorVisible();
}

void TForm1::ShowStop(bool visible) {
  StopBtn->setVisible(visible);
}

void TForm1::SetBusyCursor(bool busy) {
  if (busy == FBusy) {
    return;
  }
  FBusy = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::SetRunTimeText(const std::string& text) {
  TimeLbl->setText(FromBytes(text));
  TimeLbl->adjustSize();
}

void TForm1::ShowUnreadFolders(int64_t count) {
  FUnreadFolders = count;
}

void TForm1::ShowProgress(const TScanProgress& progress) {
  if (!FSinceProgress.isValid() || FSinceProgress.elapsed() >= kProgressInterval) {
    FSinceProgress.start();
    const QString text = FromBytes(ProgressText(progress, FLocale));
    StaticText1->setText(
        StaticText1->fontMetrics().elidedText(text, Qt::ElideMiddle, StaticText1->width()));
  }
  QApplication::processEvents();
}

void TForm1::ShowNotice() {
  if (FUnreadFolders != 0) {
    StaticText1->setText(QString("%1 %2 could not be read")
                             .arg(FUnreadFolders)
                             .arg(FUnreadFolders == 1 ? "folder" : "folders"));
    return;
  }
  StaticText1->setText("Quarrow " QUARROW_VERSION
                       " – lists the largest files on a drive, largest first");
}

}  // namespace quarrow
