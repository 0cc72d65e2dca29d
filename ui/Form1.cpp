#include "ui/Form1.h"

#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QSize>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "actions/CsvExport.h"
#include "actions/RevealPath.h"
#include "actions/SavedListFile.h"
#include "actions/SavedText.h"
#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ListComparison.h"
#include "engine/ProgressText.h"
#include "engine/ReportText.h"
#include "engine/RunFilters.h"
#include "engine/RunTexts.h"
#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "engine/UnreadFolder.h"
#include "platform/DriveKind.h"
#include "platform/NumberFormat.h"
#include "ui/Contrast.h"
#include "ui/DriveSelector.h"
#include "ui/ResultActions.h"
#include "ui/SelectionText.h"

namespace quarrow::qtwindow {

namespace {

constexpr int kClientWidth = 1153;
// The largest folders a run ranks for the window, at most: its N may be far more than anyone reads.
constexpr int32_t kMostFolders = 1000;
constexpr int kClientHeight = 739;
// The list keeps the design's distance to the left, top and right edges; below it, above the
// notice line, runs the status row.
constexpr int kListTop = 152;
// The filter row fills the room between the labels' row and the list.
constexpr int kFilterRowTop = 127;
constexpr int kFilterRowHeight = 23;
constexpr int kListBottomRoom = kClientHeight - 679;
constexpr int kStatusRowRoom = kClientHeight - 683;
constexpr int kStatusRowHeight = 24;
constexpr int kProgressWidth = 180;
// While a run goes on the list shows at most this many of the largest files found so far: all a
// person scrolls through, and a copy of them holds the walk up for a moment only.
constexpr size_t kLiveRows = 10'000;
constexpr std::chrono::milliseconds kRefreshInterval(1'000);
constexpr std::chrono::milliseconds kFirstRefresh(400);
// The smallest client area that shows every control whole: the list button's right edge with the
// design's left margin again, and a result area with room for a few lines.
constexpr int kLeastClientWidth = 495 + 370 + 27;
constexpr int kLeastClientHeight = kListTop + 100 + kListBottomRoom;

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
      FRunHost(FLocale,
               [this] {
                 return QMetaObject::invokeMethod(
                     this, [this] { Guarded(&TForm1::TakeRunNews); }, Qt::QueuedConnection);
               }),
      FDrives(drives) {
  FormCreate(drives);
}

TForm1::~TForm1() {
  // A run that is left behind leaves no busy cursor behind.
  SetBusyCursor(false);
  // The list may show the run's own ranked list, which goes with FRunHost before the view does;
  // Qt 6.8 closes the window in QWidget's destructor, and the view asks the model once more then.
  FModel->Clear();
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
  // A click selects, as in every list.
  Label3->setText("Double-click a file to open the containing folder");
  Label3->setFont(Arial(15));
  TimeLbl->setText("Run time: ");
  TimeLbl->installEventFilter(this);
  SetUpList();
  SetUpNotice();
  Button1->setText("Save CSV file list  for Excel");
  SetUpSaveDialog();
  OnDiskChk->setText("Space on disk");
  BytesChk->setText("Exact bytes");
  AdminBtn->setText("List as administrator");
  AdminBtn->setToolTip(
      "Lists the drive again with the administrator's rights, which the desktop asks for");
  AdminBtn->hide();
  FoldersChk->setText("Largest folders");
  FolderView1->hide();
  ProgressBar1->hide();
  ProgressBar1->setAccessibleName("Run progress");
  ProgressBar1->setTextVisible(true);
  StatusLbl->setTextFormat(Qt::PlainText);
  SelectionLbl->setTextFormat(Qt::PlainText);
  SelectionLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The labels name the controls they stand above for screen readers.
  Label1->setBuddy(NbrEdt);
  Label2->setBuddy(DriveComboBox1);
  SetUpResultActions();

  setTabOrder(StopBtn, ListBtn);
  setTabOrder(ListBtn, NbrEdt);
  setTabOrder(NbrEdt, OnDiskChk);
  setTabOrder(OnDiskChk, DriveComboBox1);
  setTabOrder(DriveComboBox1, FilterRow1->IncludeEdt);
  setTabOrder(FilterRow1->NewerEdt, CompareLine1->CompareBtn);
  setTabOrder(CompareLine1->CompareBtn, CompareLine1->GoneBtn);
  setTabOrder(CompareLine1->GoneBtn, CompareLine1->ClearBtn);
  setTabOrder(CompareLine1->ClearBtn, ListView1);
  setTabOrder(ListView1, FolderView1);
  setTabOrder(FolderView1, TrashLine1->EmptyBtn);
  setTabOrder(TrashLine1->EmptyBtn, FoldersChk);
  setTabOrder(FoldersChk, BytesChk);
  setTabOrder(BytesChk, Button1);
  setTabOrder(Button1, StaticText1);

  Bind(StopBtn, &TForm1::StopBtnClick);
  Bind(ListBtn, &TForm1::ListBtnClick);
  Bind(Button1, &TForm1::Button1Click);
  Bind(AdminBtn, &TForm1::AdminBtnClick);
  connect(BytesChk, &QCheckBox::toggled, FModel, &TResultModel::SetExactBytes);
  connect(FoldersChk, &QCheckBox::toggled, this, &TForm1::ShowFolders);
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::ShowSelection);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TForm1::ShowSelection);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TForm1::ShowSelection);
  connect(TrashLine1, &TTrashLine::Changed, this, &TForm1::PlaceStatusRow);
  connect(TrashLine1, &TTrashLine::News, this, &TForm1::ShowNews);
  FilterRow1->setFont(Arial(13));
  CompareLine1->setFont(Arial(13));
  connect(CompareLine1, &TCompareLine::Changed, this,
          [this] { Guarded(&TForm1::ApplyComparison); });
  connect(CompareLine1, &TCompareLine::Resized, this, &TForm1::PlaceFilterRow);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (FModel->Compared()) {
      ShowRunStatus();
    }
  });
  // Enter in a filter's field lists with it, as in the number field.
  for (QLineEdit* edit : FilterRow1->findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      if (ListBtn->isEnabled()) {
        Guarded(&TForm1::ListBtnClick);
      }
    });
  }
  connect(FRefresh, &QTimer::timeout, this, [this] {
    FRefresh->setInterval(kRefreshInterval);
    Guarded(&TForm1::RefreshList);
  });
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
  for (QPushButton* button : {StopBtn, ListBtn, Button1, AdminBtn}) {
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
  Shortcut(QKeySequence::Open, [this] { CompareLine1->CompareBtnClick(); });
  Shortcut(QKeySequence::ZoomIn, [this] { ListView1->Zoom(1); });
  Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ListView1->Zoom(1); });
  Shortcut(QKeySequence::ZoomOut, [this] { ListView1->Zoom(-1); });
  Shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ListView1->ResetZoom(); });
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
  FDrives = drives;
  UpdateDriveSelector(*DriveComboBox1, Offered(drives),
                      FFolder.empty() ? CurrentFolder() : FFolder);
  // A run on a drive that went has nothing more to find: it ends as stopped, and says why. A
  // table read as empty is a failed read, not every drive gone.
  if (Running() && !FRunDrive.empty() && !drives.empty() &&
      std::none_of(drives.begin(), drives.end(),
                   [this](const TDrive& drive) { return drive.MountPoint == FRunDrive; })) {
    FDriveGone = FRunDrive;
    FRunHost.Stop();
  }
}

void TForm1::NameListTarget() {
  // Once the selected drive went away nothing is selected, and the button says so.
  ListBtn->setText(DriveComboBox1->currentIndex() < 0 ? "Select a drive to list its largest files"
                                                      : "List largest files on selected drive");
}

QFont TForm1::Arial(int designPixels) const {
  return FScale.Font(QFont("Arial"), designPixels);
}

void TForm1::SetUpList() {
  ListView1->SetDesignFont(Arial(14));
  FolderView1->setFont(Arial(14));
  ListView1->setAccessibleName("Largest files");
  ListView1->setAccessibleDescription(Label3->text());
  QHeaderView* header = ListView1->horizontalHeader();
  header->resizeSection(TResultModel::kSizeColumn, FScale.Px(100));
  header->resizeSection(TResultModel::kSpaceColumn, FScale.Px(110));
  header->resizeSection(TResultModel::kModifiedColumn, FScale.Px(150));
  header->resizeSection(TResultModel::kNameColumn, FScale.Px(230));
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

void TForm1::SetUpResultActions() {
  // What an action moved to the trash shows in the trash line too.
  const auto notice = [this](const QString& text) {
    ShowNews(text);
    TrashLine1->MeasureAgain();
  };
  // While a run fills the list, the rows show copies of it, which nothing is moved out of.
  new TResultActions(
      ListView1, FLocale, FDesktop,
      {.List = [this] { return Running() ? nullptr : &FRunHost.State().FileList; },
       .FileCount =
           [this] { return Running() ? int64_t{RunState().FileCount} : FLastRun.FileCount; },
       .Notice = notice});
}

void TForm1::ShowNews(const QString& text) {
  FUnreadNotice->Offer(0, {});
  StaticText1->setText(
      StaticText1->fontMetrics().elidedText(text, Qt::ElideMiddle, StaticText1->width()));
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
  // The same dialog every time, so it offers the name chosen before; as on every desktop, it asks
  // before an existing file is replaced.
  SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The list keeps its design distance to all four edges; StaticText1 runs along the bottom.
  const int left = FScale.Px(34);
  const int top = FScale.Px(kListTop);
  const int right = FScale.Px(kClientWidth - 34 - 1079);
  const int bottom = FScale.Px(kListBottomRoom);
  ListView1->setGeometry(left, top, width() - left - right, height() - top - bottom);
  FolderView1->setGeometry(ListView1->geometry());
  PlaceNotice();
  PlaceStatusRow();
  PlaceFilterRow();
}

void TForm1::PlaceFilterRow() {
  const int left = FScale.Px(34);
  const int right = width() - FScale.Px(kClientWidth - 34 - 1079);
  const int top = FScale.Px(kFilterRowTop);
  const int height = FScale.Px(kFilterRowHeight);
  const int compareWidth = CompareLine1->sizeHint().width();
  const int gap = FScale.Px(16);
  CompareLine1->setGeometry(right - compareWidth, top, compareWidth, height);
  const int filterWidth = std::max(0, right - compareWidth - gap - left);
  FilterRow1->setGeometry(left, top, filterWidth, height);
  FilterRow1->Place(filterWidth, height);
}

void TForm1::PlaceNotice() {
  const int rowHeight = FScale.Px(21);
  const int adminWidth = AdminBtn->isVisibleTo(this) ? AdminBtn->sizeHint().width() : 0;
  StaticText1->setGeometry(0, height() - rowHeight, width() - adminWidth, rowHeight);
  AdminBtn->setGeometry(width() - adminWidth, height() - rowHeight, adminWidth, rowHeight);
}

void TForm1::PlaceStatusRow() {
  const int left = FScale.Px(34);
  const int right = width() - FScale.Px(kClientWidth - 34 - 1079);
  const int top = height() - FScale.Px(kStatusRowRoom);
  const int rowHeight = FScale.Px(kStatusRowHeight);
  const int gap = FScale.Px(12);
  const int bytesWidth = BytesChk->sizeHint().width() + gap + FoldersChk->sizeHint().width();
  BytesChk->setGeometry(right - BytesChk->sizeHint().width(), top, BytesChk->sizeHint().width(),
                        rowHeight);
  FoldersChk->setGeometry(right - bytesWidth, top, FoldersChk->sizeHint().width(), rowHeight);
  int statusLeft = left;
  if (ProgressBar1->isVisibleTo(this)) {
    ProgressBar1->setGeometry(left, top + FScale.Px(3), FScale.Px(kProgressWidth),
                              rowHeight - FScale.Px(6));
    statusLeft += FScale.Px(kProgressWidth) + gap;
  }
  // The selection takes the room its text needs, the status what is left, and the trash line
  // follows the status's text where it is shown.
  const int selectionWidth =
      SelectionLbl->text().isEmpty()
          ? 0
          : SelectionLbl->fontMetrics().horizontalAdvance(SelectionLbl->text()) + gap;
  const int selectionLeft = std::max(statusLeft, right - bytesWidth - gap - selectionWidth);
  SelectionLbl->setGeometry(selectionLeft, top, right - bytesWidth - gap - selectionLeft,
                            rowHeight);
  int statusWidth = std::max(0, selectionLeft - statusLeft);
  if (TrashLine1->isVisibleTo(this)) {
    const int trashWidth = TrashLine1->sizeHint().width();
    statusWidth =
        std::clamp(StatusLbl->fontMetrics().horizontalAdvance(StatusLbl->toolTip()) + FScale.Px(2),
                   0, std::max(0, statusWidth - trashWidth - 2 * gap));
    TrashLine1->setGeometry(statusLeft + statusWidth + 2 * gap, top, trashWidth, rowHeight);
  }
  StatusLbl->setGeometry(statusLeft, top, statusWidth, rowHeight);
  SetStatus(StatusLbl->toolTip());
}

void TForm1::Bind(QPushButton* button, void (TForm1::*handler)()) {
  connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TForm1::Guarded(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& failure) {
    FDesktop.ErrorBox(this, FromBytes(FailureText(failure)) + '.');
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
  // in time (see TRunHost).
  FRunHost.Stop();
  FAdmin->Stop();
  QWidget::closeEvent(event);
}

void TForm1::ListBtnClick() {
  if (Running()) {
    return;
  }
  const TFilterRow::TRead filters = FilterRow1->Read();
  if (!filters.Error.isEmpty()) {
    FDesktop.ErrorBox(this, filters.Error + '.');
    return;
  }
  FLastRun = {};
  FListedAsAdmin = false;
  FRunFilters = FilterRow1->Summary();
  CompareLine1->Forget();
  // What the notice line said of the last run does not hold for this one.
  ShowNotice();
  FRankedOnDisk = OnDiskChk->isChecked();
  TRunRequest request{.RootPath = RootPath(), .MaxFiles = NumberValue(), .Options = ScanOptions};
  FRunRoot = request.RootPath;
  const int drive = DriveIndexOf(FDrives, FRunRoot);
  FRunDrive = drive >= 0 ? FDrives[static_cast<size_t>(drive)].MountPoint : std::string();
  FDriveGone.clear();
  TrashLine1->Clear();
  request.Options.OnDisk = FRankedOnDisk;
  request.Filters = filters.Filters;
  FRunNumber = request.MaxFiles;
  request.MaxFolders = std::min(NumberValue(), kMostFolders);
  ClearResult();
  ShowRunStarting("Starting…");
  try {
    FRunHost.Start(std::move(request));
  } catch (...) {
    // No thread for the run: the error box tells, and the button is there for another try.
    ProgressBar1->hide();
    PlaceStatusRow();
    SetStatus({});
    SetBusyCursor(false);
    ShowStop(false);
    ListBtn->setEnabled(true);
    throw;
  }
  FRefresh->start(kFirstRefresh);
}

void TForm1::TakeRunNews() {
  const TRunNews news = FRunHost.TakeNews();
  if (news.Progress && !news.Result) {
    ShowProgress(*news.Progress);
  }
  if (news.Result) {
    ShowResult(*news.Result);
  }
  if (news.Ended) {
    RunEnded(news.Failure);
  }
}

void TForm1::ShowRunStarting(const QString& status) {
  const bool focused = ListBtn->hasFocus();
  ListBtn->setEnabled(false);
  // Disabled, the button passed its focus on; the run's end gives it back if it is still there.
  FFocusDuringRun = focused ? QApplication::focusWidget() : nullptr;
  SetRunTimeText("Run time: ");
  ProgressBar1->setRange(0, 0);
  ProgressBar1->show();
  PlaceStatusRow();
  SetStatus(status);
  SetBusyCursor(true);
  ShowStop(true);
}

void TForm1::AdminBtnClick() {
  if (Running()) {
    return;
  }
  // The list shown stays until the administrator's takes its place.
  ShowRunStarting("Listing as administrator…");
  FAdmin->Start(AdminCommand, FRunRoot, FRunNumber,
                [this](const TAdminEnd& end) { AdminListingEnded(end); });
  ShowNotice();
}

void TForm1::AdminListingEnded(const TAdminEnd& end) {
  // Stopped before any file came, it was called off: the list shown stays.
  if (end.Failure.isEmpty() && !(end.Stopped && end.List->Count() == 0)) {
    FModel->Clear();
    TRunState& state = FRunHost.State();
    state.FileList.CopyFrom(*end.List);
    state.FileCount = end.FileCount;
    state.UnreadFolders = end.UnreadFolders;
    FListedAsAdmin = true;
    // The administrator's helper lists every file.
    FRunFilters.clear();
    FRankedOnDisk = false;
    ShowResult({.RunTime = end.RunTime,
                .FileCount = end.FileCount,
                .UnreadFolders = end.UnreadFolders,
                .UnreadList = {},
                .Stopped = end.Stopped});
  }
  RunEnded(end.Failure.toStdString());
}

void TForm1::RunEnded(const std::string& failure) {
  // Also after a failure part-way, the window returns to its state between runs.
  FRefresh->stop();
  FolderView1->SetFolders(FRunHost.State().Folders, FRankedOnDisk);
  ProgressBar1->hide();
  PlaceStatusRow();
  if (!failure.empty()) {
    SetStatus({});
  }
  SetBusyCursor(false);
  ShowStop(false);
  ListBtn->setEnabled(true);
  if (FFocusDuringRun != nullptr && QApplication::focusWidget() == FFocusDuringRun) {
    ListBtn->setFocus();
  }
  ShowNotice();
  if (!failure.empty()) {
    FDesktop.ErrorBox(this, FromBytes(failure) + '.');
  }
}

void TForm1::ShowFolders(bool shown) {
  const bool listFocused = ListView1->hasFocus() || FolderView1->hasFocus();
  FolderView1->setVisible(shown);
  ListView1->setVisible(!shown);
  if (listFocused) {
    (shown ? static_cast<QWidget*>(FolderView1) : ListView1)->setFocus();
  }
}

void TForm1::StopBtnClick() {
  FRunHost.Stop();
  FAdmin->Stop();
}

void TForm1::TimeLblClick() {
  FDesktop.OpenUrl(QUrl(QUARROW_HOME_PAGE));
}

void TForm1::Button1Click() {
  if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
    return;
  }
  const QString fileName = SaveDialog1->selectedFiles().first();
  const bool running = Running();
  const std::shared_ptr<const TFileList> list = FRunHost.State().Snapshot();
  const std::string name = QFile::encodeName(fileName).toStdString();
  if (const int error = SaveCsvFile(*list, name); error != 0) {
    FDesktop.ErrorBox(this, QString::fromLocal8Bit(SaveErrorText(error, name)) + '.');
    return;
  }
  ShowNews(FromBytes(SavedNotice(list->Count(), name, running, FLocale)));
}

std::string TForm1::RootPath() const {
  return SelectedRootPath(*DriveComboBox1);
}

int32_t TForm1::NumberValue() const {
  // Text that is no whole number yet (empty, a lone sign) reads as 0.
  return NbrEdt->hasAcceptableInput() ? NbrEdt->value() : 0;
}

void TForm1::ClearResult() {
  FModel->Clear();
  FolderView1->Clear();
  SetStatus({});
}

void TForm1::RefreshList() {
  if (!Running()) {
    return;
  }
  const std::shared_ptr<const TFileList> largest = FRunHost.State().Largest(kLiveRows);
  ListView1->KeepSelectionAcross([&] { FModel->SetList(largest, FRankedOnDisk); });
}

void TForm1::SetStatus(const QString& text) {
  // The whole text stays in the tooltip, from which a new width elides it again.
  StatusLbl->setToolTip(text);
  StatusLbl->setText(
      StatusLbl->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusLbl->width()));
}

void TForm1::ShowSelection() {
  const TSelectionText text = SelectionText(*FModel, ListView1->SelectedRows(), FLocale);
  SelectionLbl->setText(FromBytes(text.Text));
  SelectionLbl->setToolTip(FromBytes(text.ToolTip));
  PlaceStatusRow();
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

void TForm1::ShowResult(const TRunSummary& result) {
  FRefresh->stop();
  const bool nothingSelected = !ListView1->selectionModel()->hasSelection();
  // The run has ended: its list is the run state's own, in order, and changes no more.
  ListView1->KeepSelectionAcross(
      [this] { FModel->SetListOf(FRunHost.State().FileList, FRankedOnDisk); });
  if (nothingSelected) {
    ListView1->scrollToTop();
  }
  FLastRun = result;
  // A drive that went during the run ends it as stopped, even where the walk had done by then.
  FLastRun.Stopped = result.Stopped || !FDriveGone.empty();
  ApplyComparison();
  // A drive that went has no trash to tell of: its path now leads to the drive it was mounted on.
  TrashLine1->Measure(FDriveGone.empty() ? FRunRoot : std::string());
  SetRunTimeText(FLastRun.Stopped ? result.RunTime + ", stopped" : result.RunTime);
}

void TForm1::ApplyComparison() {
  // Only a run's whole list is compared, once the run has ended: a run's news ends with it.
  const TFileList* shown = FModel->List();
  if (!CompareLine1->Active() || shown != &FRunHost.State().FileList) {
    ListView1->KeepSelectionAcross([this] { FModel->SetChanges({}); });
    if (Running()) {
      return;
    }
    if (CompareLine1->Active()) {
      SetStatus("The next run is compared with " + CompareLine1->SavedName());
    } else if (shown != nullptr) {
      ShowRunStatus();
    }
    return;
  }
  TComparedRun compared = CompareLine1->Compare(*shown);
  ListView1->KeepSelectionAcross(
      [&] { FModel->SetChanges(std::move(compared.Comparison.Changes)); });
  ShowRunStatus();
}

void TForm1::ShowRunStatus() {
  QString status = FromBytes(SummaryLine(FLastRun.FileCount, FLocale));
  if (FModel->Compared()) {
    status += "; " + CompareLine1->StatusText(FModel->TotalGrowth());
  }
  SetStatus(status);
}

void TForm1::ShowProgress(const TScanProgress& progress) {
  if (progress.ExpectedEntries > 0) {
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(static_cast<int>(
        std::min<uint64_t>(999, progress.EntriesSeen * 1000 / progress.ExpectedEntries)));
  }
  SetStatus(FromBytes(TimedProgressText(progress, FRunHost.Seconds(), FLocale)));
}

void TForm1::ShowNotice() {
  std::string notice = NoticeText(FLastRun, FLocale, FDriveGone);
  if (FListedAsAdmin) {
    notice = "Listed as administrator" + (notice.empty() ? "" : "; " + notice);
  }
  if (!FRunFilters.isEmpty()) {
    // Typed or pasted, a pattern is shown as names are.
    notice = "Filters in force: " + ShownPath(QFile::encodeName(FRunFilters).toStdString()) +
             (notice.empty() ? "" : "; " + notice);
  }
  AdminBtn->setVisible(FLastRun.UnreadFolders != 0 && !FListedAsAdmin && !Running() &&
                       AdminCommand.Available());
  PlaceNotice();
  FUnreadNotice->Offer(FLastRun.UnreadFolders, FLastRun.UnreadList);
  if (!notice.empty()) {
    StaticText1->setText(FromBytes(notice));
    return;
  }
  StaticText1->setText("Quarrow " QUARROW_VERSION
                       " – lists the largest files on a drive, largest first");
}

}  // namespace quarrow::qtwindow
