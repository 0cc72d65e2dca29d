#include "ui/Form1.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <utility>

#include "actions/CsvExport.h"
#include "actions/RevealPath.h"
#include "engine/ProgressText.h"
#include "ui/Contrast.h"
#include "ui/DriveSelector.h"

namespace quarrow {

namespace {

constexpr int kClientWidth = 1153;
constexpr int kClientHeight = 739;
// The smallest client area that shows every control whole: the list button's right edge with the
// design's left margin again, and a result area with room for a few lines.
constexpr int kLeastClientWidth = 495 + 370 + 27;
constexpr int kLeastClientHeight = 152 + 100 + 739 - 152 - 553;

QIcon ApplicationIcon() {
  return QIcon::fromTheme("org.quarrow.Quarrow", QIcon(":/org.quarrow.Quarrow.svg"));
}

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The width at which `box` shows seven digits in its own font and style: the design's width holds
// only four in some fonts and at some scales.
int SevenDigitWidth(const QSpinBox& box) {
  QSpinBox probe;
  probe.setStyle(box.style());
  probe.setFont(box.font());
  probe.setRange(0, 9999999);
  return probe.sizeHint().width();
}

std::string CurrentFolder() {
  std::string folder;
  if (char* cwd = getcwd(nullptr, 0)) {
    folder = cwd;
    std::free(cwd);
  }
  return folder;
}

}  // namespace

TForm1::TForm1(std::vector<TDrive> drives, TDesktop desktop, std::string folder)
    : FScale(TDesignScale(screen()->logicalDotsPerInch())
                 .FittedTo(screen()->availableGeometry().size().shrunkBy(ExpectedFrame()),
                           QSize(kLeastClientWidth, kLeastClientHeight))),
      FDesktop(std::move(desktop)),
      FFolder(std::move(folder)),
      FLocale(ReadLocaleSettings()),
      FRunThread(FLocale) {
  FormCreate(drives);
}

TForm1::~TForm1() {
  // A run that is left behind leaves no busy cursor behind.
  SetBusyCursor(false);
}

void TForm1::FormCreate(const std::vector<TDrive>& drives) {
  setWindowTitle("Quarrow   V" QUARROW_VERSION);
  setWindowIcon(ApplicationIcon());
  setFont(Arial(16));
  // The design's button-face background, from whatever palette is in force.
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  StopBtn->setText("Stop");
  StopBtn->hide();
  Label1->setText("Number to list");
  NbrEdt->setRange(INT_MIN, INT_MAX);
  NbrEdt->setValue(100);
  DriveComboBox1->setFont(Arial(15));
  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::NameListTarget);
  FillDriveSelector(*DriveComboBox1, Offered(drives), FFolder.empty() ? CurrentFolder() : FFolder);
  NameListTarget();
  Label2->setText("Select Drive");
  Label3->setText("Click a file to open the containing folder");
  Label3->setFont(Arial(15));
  TimeLbl->setText("Run time: ");
  TimeLbl->installEventFilter(this);
  SetUpMemo();
  SetUpNotice();
  Button1->setText("Save CSV file list  for Excel");
  SetUpSaveDialog();
  OnDiskChk->setText("Space on disk");
  SetUpLineActions();

  setTabOrder(StopBtn, ListBtn);
  setTabOrder(ListBtn, NbrEdt);
  setTabOrder(NbrEdt, OnDiskChk);
  setTabOrder(OnDiskChk, DriveComboBox1);
  setTabOrder(DriveComboBox1, Memo1);
  setTabOrder(Memo1, Button1);

  Bind(StopBtn, &TForm1::StopBtnClick);
  Bind(ListBtn, &TForm1::ListBtnClick);
  Bind(Button1, &TForm1::Button1Click);
  connect(Memo1, &TMemo::Clicked, this, [this] { Guarded(&TForm1::Memo1Click); });
  SetUpKeys();

  PlaceControls();
  setMinimumSize(FScale.Size(kLeastClientWidth, kLeastClientHeight));
  setGeometry(FirstGeometry(FScale.Size(kClientWidth, kClientHeight), minimumSize(),
                            ExpectedFrame(), screen()->availableGeometry()));
}

QMargins TForm1::ExpectedFrame() const {
  // Before the window is shown the window manager's frame is not known; the style's title bar
  // height is a fair guess.
  const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  return QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!std::exchange(FShown, true)) {
    QTimer::singleShot(0, this, &TForm1::KeepFrameOnTheScreen);
  }
}

void TForm1::KeepFrameOnTheScreen() {
  // Now the frame's real margins are known; where the guess fell short, the window moves in.
  const QRect room = screen()->availableGeometry();
  if (!room.contains(frameGeometry())) {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    setGeometry(FirstGeometry(size(), minimumSize(), margins, room));
  }
}

void TForm1::SetUpKeys() {
  for (QPushButton* button : {StopBtn, ListBtn, Button1}) {
    // Enter and Return press the button that has the focus, as Space does.
    button->setAutoDefault(true);
  }
  NbrEdt->installEventFilter(this);
  Shortcut(QKeySequence(Qt::Key_Escape), [this] {
    if (Running()) {
      Guarded(&TForm1::StopBtnClick);
    }
  });
  Shortcut(QKeySequence::Save, [this] { Guarded(&TForm1::Button1Click); });
  Shortcut(QKeySequence::ZoomIn, [this] { Memo1->Zoom(1); });
  Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { Memo1->Zoom(1); });
  Shortcut(QKeySequence::ZoomOut, [this] { Memo1->Zoom(-1); });
  Shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { Memo1->ResetZoom(); });
}

template <typename F>
void TForm1::Shortcut(const QKeySequence& keys, F action) {
  connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
}

std::vector<TDrive> TForm1::Offered(const std::vector<TDrive>& drives) const {
  std::vector<TDrive> offered;
  if (!FFolder.empty() && std::none_of(drives.begin(), drives.end(), [this](const TDrive& drive) {
        return drive.MountPoint == FFolder;
      })) {
    TDrive folder;
    folder.MountPoint = FFolder;
    folder.Kind = TDriveKind::Folder;
    offered.push_back(std::move(folder));
  }
  offered.insert(offered.end(), drives.begin(), drives.end());
  return offered;
}

void TForm1::SetDrives(const std::vector<TDrive>& drives) {
  UpdateDriveSelector(*DriveComboBox1, Offered(drives),
                      FFolder.empty() ? CurrentFolder() : FFolder);
}

void TForm1::NameListTarget() {
  // Once the selected drive went away nothing is selected, and the button says so.
  ListBtn->setText(DriveComboBox1->currentIndex() < 0 ? "Select a drive to list its largest files"
                                                      : "List largest files on selected drive");
}

QFont TForm1::Arial(int designPixels) const {
  return FScale.Font(QFont("Arial"), designPixels);
}

void TForm1::SetUpMemo() {
  // The report's columns line up only in a fixed-pitch font.
  Memo1->SetDesignFont(FScale.Font(QFontDatabase::systemFont(QFontDatabase::FixedFont), 13));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TForm1::SetUpNotice() {
  QFont font = Arial(15);
  font.setUnderline(true);
  StaticText1->setFont(font);
  StaticText1->setForegroundRole(QPalette::Link);
  ColourNotice();
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->setCursor(Qt::PointingHandCursor);
  StaticText1->setFocusPolicy(Qt::NoFocus);
  // It shows file and folder names, which are no markup.
  StaticText1->setTextFormat(Qt::PlainText);
  ShowNotice();
}

void TForm1::SetUpLineActions() {
  const auto notice = [this](const QString& text) {
    StaticText1->setText(
        StaticText1->fontMetrics().elidedText(text, Qt::ElideMiddle, StaticText1->width()));
  };
  // While a run fills the list, the lines act on their text alone.
  FLineActions = new TLineActions(
      Memo1, FLocale, FDesktop,
      {.List = [this] { return Running() ? nullptr : &FRunThread.State().FileList; },
       .OnDisk = [this] { return FRankedOnDisk; },
       .Notice = notice});
}

void TForm1::PlaceControls() {
  StopBtn->setGeometry(FScale.Rect(495, 51, 84, 28));
  ListBtn->setGeometry(FScale.Rect(495, 15, 370, 28));
  Label1->move(FScale.Px(387), FScale.Px(15));
  NbrEdt->setGeometry(FScale.Px(387), FScale.Px(42),
                      std::max(FScale.Px(64), SevenDigitWidth(*NbrEdt)), FScale.Px(28));
  DriveComboBox1->setGeometry(FScale.Rect(27, 51, 280, 23));
  Label2->move(FScale.Px(27), FScale.Px(27));
  Label3->move(FScale.Px(18), FScale.Px(108));
  TimeLbl->move(FScale.Px(567), FScale.Px(108));
  Button1->setGeometry(FScale.Rect(612, 54, 253, 28));
  OnDiskChk->setGeometry(FScale.Rect(387, 78, 160, 22));
  // Labels size themselves to their text.
  for (QLabel* label : {Label1, Label2, Label3, TimeLbl}) {
    label->adjustSize();
  }
}

void TForm1::SetUpSaveDialog() {
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setDefaultSuffix("csv");
  SaveDialog1->setNameFilters({"CSV (*.csv)", "All files (*)"});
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
  } catch (const std::bad_alloc&) {
    FDesktop.ErrorBox(this, "Out of memory.");
  } catch (const std::exception& failure) {
    FDesktop.ErrorBox(this, QString::fromLocal8Bit(failure.what()) + '.');
  }
}

void TForm1::ColourNotice() {
  // The palette's link colour, made lighter or darker where a palette gives one that would not
  // read on its own button face.
  const QPalette colours = palette();
  QPalette notice = StaticText1->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    notice.setColor(
        group, QPalette::Link,
        ReadableOn(colours.color(group, QPalette::Link), colours.color(group, QPalette::Button)));
  }
  StaticText1->setPalette(notice);
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    ColourNotice();
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NbrEdt && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListBtn->isEnabled()) {
      Guarded(&TForm1::ListBtnClick);
      return true;
    }
  }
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
  // The walk stops; the program ends with the window, leaving behind a run that does not end
  // in time (see TRunThread).
  FRunThread.State().Tag = 1;
  QWidget::closeEvent(event);
}

void TForm1::ListBtnClick() {
  if (Running()) {
    return;
  }
  const bool focused = ListBtn->hasFocus();
  ListBtn->setEnabled(false);
  // Disabled, the button passed its focus on; the run's end gives it back if it is still there.
  FFocusDuringRun = focused ? QApplication::focusWidget() : nullptr;
  FUnreadFolders = 0;
  FRankedOnDisk = OnDiskChk->isChecked();
  TRunRequest request{.RootPath = RootPath(), .MaxFiles = NumberValue(), .Options = ScanOptions};
  request.Options.OnDisk = FRankedOnDisk;
  ClearResult();
  SetBusyCursor(true);
  ShowStop(true);
  FRunThread.State().Tag = 0;
  try {
    FRunThread.Start(*this, this, std::move(request),
                     [this](const QString& failure) { RunEnded(failure); });
  } catch (...) {
    // No thread for the run: the error box tells, and the button is there for another try.
    SetBusyCursor(false);
    ShowStop(false);
    ListBtn->setEnabled(true);
    throw;
  }
}

void TForm1::RunEnded(const QString& failure) {
  // Also after a failure part-way, the window returns to its state between runs.
  SetBusyCursor(false);
  ShowStop(false);
  ListBtn->setEnabled(true);
  if (FFocusDuringRun != nullptr && QApplication::focusWidget() == FFocusDuringRun) {
    ListBtn->setFocus();
  }
  ShowNotice();
  if (!failure.isEmpty()) {
    FDesktop.ErrorBox(this, failure + '.');
  }
}

void TForm1::StopBtnClick() {
  FRunThread.State().Tag = 1;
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
          SaveCsvFile(*FRunThread.State().Snapshot(), QFile::encodeName(fileName).toStdString());
      error != 0) {
    FDesktop.ErrorBox(this, QString::fromLocal8Bit(
                                SaveErrorText(error, QFile::encodeName(fileName).toStdString())) +
                                '.');
  }
}

void TForm1::Memo1Click() {
  // The line of the later end of the selection, as it now stands: the user may have edited it.
  const int caret = Memo1->textCursor().selectionEnd();
  FLineActions->ShowInFileManager(FLineActions->LineAt(caret));
}

std::string TForm1::RootPath() const {
  return SelectedRootPath(*DriveComboBox1);
}

int32_t TForm1::NumberValue() const {
  // Text that is no whole number yet (empty, a lone sign) reads as 0.
  return NbrEdt->hasAcceptableInput() ? NbrEdt->value() : 0;
}

void TForm1::ClearResult() {
  Memo1->clear();
}

void TForm1::AppendLines(std::string_view lines) {
  Memo1->AppendText(TMemo::TextOf(lines));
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

void TForm1::ShowResult(const TShownResult& result) {
  Memo1->AppendText(result.Report);
  CaretToStart();
  SetRunTimeText(result.RunTime);
  FUnreadFolders = result.UnreadFolders;
}

void TForm1::ShowProgress(const TScanProgress& progress) {
  const QString text = FromBytes(ProgressText(progress, FLocale));
  StaticText1->setText(
      StaticText1->fontMetrics().elidedText(text, Qt::ElideMiddle, StaticText1->width()));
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
