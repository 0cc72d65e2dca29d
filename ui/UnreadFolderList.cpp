/*
 * Tells of the folders that could not be read, through a label that opens a dialog listing each
 * with its reason. Offer stores the folders and makes the label reachable or not; the event filter
 * turns a click or key on it into Open, which builds the dialog from what was stored or brings
 * forward the one already there. The dialog keeps only texts made from the folders, so it does not
 * depend on the stored list afterwards.
 */
#include "ui/UnreadFolderList.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow::qtwindow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// `error` is read as an errno value: EACCES gives "Permission denied". Zero is caught first, since
// its message would speak of success.
QString ReasonText(int error) {
  return error == 0 ? QString("Reason not known")
                    : FromBytes(std::error_code(error, std::generic_category()).message());
}

// `count` can be larger than the number of folders kept: with 5000 counted and 1000 listed, the
// heading names both, so that the list is not taken for complete.
std::string HeadingText(int64_t count, size_t listed, const TLocaleSettings& locale) {
  if (static_cast<int64_t>(listed) < count) {
    return FormatGrouped(count, 0, locale) + " folders could not be read; the first " +
           FormatGrouped(static_cast<int64_t>(listed), 0, locale) +
           " are listed. The files in them were not examined.";
  }
  return count == 1 ? "This folder could not be read, so the files in it were not examined:"
                    : "These " + FormatGrouped(count, 0, locale) +
                          " folders could not be read, so the files in them were not examined:";
}

}  // namespace

TUnreadFolderList::TUnreadFolderList(int64_t count, const std::vector<TUnreadFolder>& folders,
                                     const TLocaleSettings& locale, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Folders that could not be read");
  Heading->setTextFormat(Qt::PlainText);
  Heading->setWordWrap(true);
  Heading->setText(FromBytes(HeadingText(count, folders.size(), locale)));
  List->setColumnCount(2);
  List->setHeaderLabels({"Folder", "Reason"});
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setAccessibleName("Folders that could not be read");
  for (const TUnreadFolder& folder : folders) {
    // Given the tree as its parent, the item adds itself as the next row and is owned by the tree.
    // The tooltip repeats the path because a narrow column cuts it short.
    auto* item =
        new QTreeWidgetItem(List, {FromBytes(ShownPath(folder.Path)), ReasonText(folder.Error)});
    item->setToolTip(0, item->text(0));
  }
  // The reasons are short: they keep their width, the folders take the rest.
  List->header()->setStretchLastSection(false);
  List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  CopyBtn->setText("Copy List");
  // Push buttons in a dialog are auto-default, so Return could otherwise copy the list.
  CopyBtn->setAutoDefault(false);
  connect(CopyBtn, &QPushButton::clicked, this, &TUnreadFolderList::CopyList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(CopyBtn, QDialogButtonBox::ActionRole);
  // The Close button has the reject role, so it arrives as rejected and not as accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading);
  layout->addWidget(List);
  layout->addWidget(buttons);
  // The wider of 90 average characters and two thirds of the parent: at 7 pixels a character that
  // is 630, and a parent of 1200 gives 800, so 800 is used. Without a parent the text's width
  // decides.
  const int wide = fontMetrics().averageCharWidth() * 90;
  resize(std::max(wide, parent != nullptr ? parent->width() * 2 / 3 : 0),
         fontMetrics().height() * 24);
}

// Copies every row, selected or not, as one "folder: reason" line each, in the wording shown.
void TUnreadFolderList::CopyList() const {
  QString lines;
  for (int row = 0; row < List->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = List->topLevelItem(row);
    lines += item->text(0) + ": " + item->text(1) + '\n';
  }
  QGuiApplication::clipboard()->setText(lines);
}

// The label is also the parent, so this object goes with it and FNotice stays valid throughout. As
// an event filter it sees the label's events before the label does.
TUnreadNotice::TUnreadNotice(QLabel* notice, const TLocaleSettings& locale)
    : QObject(notice), FNotice(notice), FLocale(locale) {
  notice->installEventFilter(this);
}

void TUnreadNotice::Offer(int64_t count, std::vector<TUnreadFolder> folders) {
  FCount = count;
  FFolders = std::move(folders);
  // A count without any folder kept offers nothing, as the dialog would have no rows; Open checks
  // the same two conditions.
  const bool offered = count > 0 && !FFolders.empty();
  // Tab reaches the notice only while it leads somewhere.
  FNotice->setFocusPolicy(offered ? Qt::TabFocus : Qt::NoFocus);
  FNotice->setToolTip(offered ? "Show the folders that could not be read, with why" : QString());
  FNotice->setAccessibleDescription(FNotice->toolTip());
  // An open dialog still lists the folders of the earlier offer.
  if (FShown != nullptr) {
    FShown->close();
  }
}

void TUnreadNotice::Open() {
  if (FCount == 0 || FFolders.empty()) {
    return;
  }
  if (FShown == nullptr) {
    // Parented to the label's window, it stays above that window and cannot outlive it. It is
    // shown without blocking, so the label can be clicked again while it is open; that only raises
    // it.
    FShown = new TUnreadFolderList(FCount, FFolders, FLocale, FNotice->window());
    FShown->setAttribute(Qt::WA_DeleteOnClose);
  }
  FShown->show();
  FShown->raise();
  FShown->activateWindow();
}

bool TUnreadNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FNotice) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        // The button must be let go over the label: pressing it and dragging away opens nothing.
        if (release->button() == Qt::LeftButton &&
            FNotice->rect().contains(release->position().toPoint())) {
          Open();
        }
        break;
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
          Open();
          // The key is used up here, while a click goes on to the label after opening the dialog.
          return true;
        }
        break;
      }
      // The focus shows as a frame, since a label draws none of its own.
      case QEvent::FocusIn:
        FNotice->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
      case QEvent::FocusOut:
        FNotice->setFrameStyle(QFrame::NoFrame);
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quarrow::qtwindow
