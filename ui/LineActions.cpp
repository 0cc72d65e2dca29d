/*
 * Adds file actions to a text memo that holds a report: a context menu and the Delete key act on
 * the file named by the line under the pointer or caret. Both routes take a text position to a
 * TReportLine, and TargetOf takes that to a path and, if the source has a list, possibly an entry
 * in it. Showing, opening and copying need only the path; removal needs the entry for its size and
 * time. A removal asks first, then acts on disk, and only on success changes the list and the memo
 * and sends a notice.
 */
#include "ui/LineActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>
#include <new>

#include "actions/PermanentDelete.h"
#include "actions/Trash.h"
#include "actions/TrashTexts.h"

namespace quarrow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int LinesIn(const QString& text) {
  return static_cast<int>(text.count(QChar::LineSeparator));
}

// The keypad flag is masked out, so the same key counts wherever it sits; any other extra modifier
// makes the test fail.
bool IsMenuKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool IsDeleteKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Delete && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// Finds the line around a position, where a line ends at a block's end or at a LineSeparator
// inside a block. Number counts from 0 over the whole document. With the blocks "a|bc" and "d",
// "|" being the separator, position 3 gives Text "bc", Start 2, End 5, Number 1; position 5 gives
// "d" with Number 2.
TReportLine ReportLineAt(const QTextDocument& document, int position) {
  const QTextBlock block = document.findBlock(position);
  const QString text = block.text();
  const qsizetype at = std::clamp<qsizetype>(position - block.position(), 0, text.size());
  // At 0 the search is skipped, because lastIndexOf reads a start of -1 as the last character.
  // When no separator is found, -1 + 1 gives the block's start.
  const qsizetype start = at == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, at - 1) + 1;
  const qsizetype end = text.indexOf(QChar::LineSeparator, at);
  TReportLine line;
  line.Text = text.mid(start, end < 0 ? -1 : end - start);
  line.Start = block.position() + static_cast<int>(start);
  // End lies past the line's own break, so removing Start to End leaves no blank line between its
  // neighbours. The last block's length counts a final break that no cursor can pass, hence the
  // limit.
  line.End = end < 0 ? std::min(block.position() + block.length(), document.characterCount() - 1)
                     : block.position() + static_cast<int>(end) + 1;
  line.Number = LinesIn(text.left(start));
  for (QTextBlock before = block.previous(); before.isValid(); before = before.previous()) {
    // Each earlier block adds one line for itself and one for each separator in it.
    line.Number += 1 + LinesIn(before.text());
  }
  return line;
}

// Keeps exceptions from passing into Qt's event code. bad_alloc derives from std::exception, so
// its handler has to come first.
template <typename F>
void TLineActions::Guarded(F action) {
  try {
    action();
  } catch (const std::bad_alloc&) {
    FDesktop.ErrorBox(Window(), "Out of memory.");
  } catch (const std::exception& failure) {
    FDesktop.ErrorBox(Window(), QString::fromLocal8Bit(failure.what()) + '.');
  }
}

// The memo is the QObject parent and so deletes this object with itself. The custom policy makes
// the memo emit a signal instead of opening its own menu.
TLineActions::TLineActions(QPlainTextEdit* memo, const TLocaleSettings& locale,
                           const TDesktop& desktop, TReportSource source)
    : QObject(memo), FMemo(memo), FLocale(locale), FDesktop(desktop), FSource(std::move(source)) {
  FMemo->installEventFilter(this);
  FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FMemo, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& place) {
    Guarded([&] { ShowMenu(FMemo->cursorForPosition(place).position(), place); });
  });
}

// Without a list the path is read from the text alone and Entry stays null, which rules out
// removal. With one, the line number and text go to the lookup.
TLineTarget TLineActions::TargetOf(const TReportLine& line) const {
  const std::string bytes = line.Text.toLocal8Bit().toStdString();
  const TFileList* list = FSource.List();
  if (list == nullptr) {
    return {PathFromReportLine(bytes), nullptr};
  }
  // Compares as decoded text: bytes that don't decode become U+FFFD in the memo, so encoding the
  // line again would not give the file's real name.
  return ReportLineTarget(
      *list, FLocale, static_cast<size_t>(line.Number), bytes,
      [&line](std::string_view written) { return FromBytes(written) == line.Text; });
}

void TLineActions::ShowInFileManager(const TReportLine& line) {
  if (const int error = FDesktop.ShowInFileManager(TargetOf(line).Path); error != 0) {
    FDesktop.MessageBox(Window(), FromBytes(FileManagerErrorText(error)));
  }
}

void TLineActions::Open(const TReportLine& line) {
  if (!FDesktop.OpenFile(TargetOf(line).Path)) {
    FDesktop.ErrorBox(Window(), "No application could be started to open the file.");
  }
}

void TLineActions::CopyPath(const TReportLine& line) {
  // The bytes themselves. The desktop's clipboard carries text, so a program that reads it gets
  // bytes that are no UTF-8 as U+FFFD.
  auto* data = new QMimeData;
  data->setData("text/plain", QByteArray::fromStdString(TargetOf(line).Path));
  // The clipboard takes ownership of the data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

void TLineActions::MoveToTrash(const TReportLine& line) {
  const TLineTarget target = TargetOf(line);
  if (target.Entry == nullptr) {
    return;
  }
  const TListedFile file{target.Path, target.Entry->Size(), target.Entry->Mtime(),
                         FSource.OnDisk()};
  // Where the trash can't take the file, the permanent route asks its own, different question.
  if (!DesktopTrashHolds(file.Path)) {
    DeletePermanently(line, file);
    return;
  }
  if (!FDesktop.Confirm(Window(), FromBytes(TrashQuestion(file, FLocale)), "Move to Trash")) {
    return;
  }
  // The qualifier is needed, since the member of the same name hides the free function.
  const TTrashOutcome outcome = quarrow::MoveToTrash(file);
  if (!outcome.Failure.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(outcome.Failure) + '.');
    return;
  }
  TakeOut(line, file);
  FSource.Notice(FromBytes(TrashedNotice(file, outcome, FLocale)));
}

void TLineActions::DeletePermanently(const TReportLine& line, const TListedFile& file) {
  if (!FDesktop.Confirm(Window(), FromBytes(DeleteQuestion(file, FLocale)), "Delete Permanently")) {
    return;
  }
  const TDeleteOutcome outcome = quarrow::DeletePermanently(file);
  if (!outcome.Failure.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(outcome.Failure) + '.');
    return;
  }
  TakeOut(line, file);
  FSource.Notice(FromBytes(DeletedNotice(file, outcome, FLocale)));
}

// List and memo have to change together, because TargetOf looks entries up by line number. Needs a
// non-null List().
void TLineActions::TakeOut(const TReportLine& line, const TListedFile& file) {
  FSource.List()->Remove(file.Path, file.Size);
  QTextCursor cursor(FMemo->document());
  cursor.setPosition(line.Start);
  cursor.setPosition(line.End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void TLineActions::ShowMenu(int position, const QPoint& place) {
  QMenu* menu = FMemo->createStandardContextMenu(place);
  // The caller owns the standard menu, and popup() returns at once, so the menu deletes itself
  // when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const TReportLine line = LineAt(position);
  const TLineTarget target = TargetOf(line);
  // New items go in before the editor's first one, in the order of the add calls; if the menu is
  // empty this is null and they are appended.
  QAction* editorFirst = menu->actions().value(0);
  // An action works on the line as it is when chosen, and only if it still reads the same.
  const auto add = [&](const char* icon, const QString& text,
                       void (TLineActions::*action)(const TReportLine&), bool enabled) {
    auto* item = new QAction(QIcon::fromTheme(icon), text, menu);
    item->setEnabled(enabled);
    menu->insertAction(editorFirst, item);
    // Captures by value, as this runs after ShowMenu has returned and its locals are gone.
    connect(item, &QAction::triggered, this, [this, action, position, shown = line.Text] {
      Guarded([&] {
        if (const TReportLine now = LineAt(position); now.Text == shown) {
          (this->*action)(now);
        }
      });
    });
    return item;
  };
  const bool namesFile = !target.Path.empty();
  add("system-file-manager", "Show in File Manager", &TLineActions::ShowInFileManager, namesFile);
  add("document-open", "Open", &TLineActions::Open, namesFile);
  add("edit-copy", "Copy Path", &TLineActions::CopyPath, namesFile);
  // The shortcut tells the user about the key; in the memo itself KeyPressed handles it.
  add("user-trash", "Move to Trash", &TLineActions::MoveToTrash, target.Entry != nullptr)
      ->setShortcut(QKeySequence::Delete);
  menu->insertSeparator(editorFirst);
  menu->popup(FMemo->viewport()->mapToGlobal(place));
}

// Returns true when the key is used up. Delete with a selection, or on a line without an entry, is
// left to the editor.
bool TLineActions::KeyPressed(const QKeyEvent& key) {
  const QTextCursor caret = FMemo->textCursor();
  if (IsMenuKey(key)) {
    Guarded([&] { ShowMenu(caret.position(), FMemo->cursorRect().center()); });
    return true;
  }
  bool namesFile = false;
  if (IsDeleteKey(key) && !caret.hasSelection()) {
    Guarded([&] {
      const TReportLine line = LineAt(caret.position());
      // Set before the removal starts, so the key stays used up even when the user declines or the
      // removal fails.
      namesFile = TargetOf(line).Entry != nullptr;
      if (namesFile) {
        MoveToTrash(line);
      }
    });
  }
  return namesFile;
}

bool TLineActions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FMemo && event->type() == QEvent::KeyPress &&
      KeyPressed(static_cast<const QKeyEvent&>(*event))) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quarrow
