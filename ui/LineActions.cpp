#include "ui/LineActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "actions/Trash.h"
#include "actions/TrashTexts.h"

namespace quarrow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsMenuKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool IsDeleteKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Delete && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TLineActions::TLineActions(QPlainTextEdit* memo, const TLocaleSettings& locale,
                           const TDesktop& desktop, TReportSource source)
    : QObject(memo), FMemo(memo), FLocale(locale), FDesktop(desktop), FSource(std::move(source)) {
  FMemo->installEventFilter(this);
  FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FMemo, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& place) {
    ShowMenu(FMemo->cursorForPosition(place).block(), place);
  });
}

TLineTarget TLineActions::TargetOf(const QTextBlock& line) const {
  const QString text = line.text();
  const std::string bytes = text.toLocal8Bit().toStdString();
  const TFileList* list = FSource.List();
  if (list == nullptr) {
    return {PathFromReportLine(bytes), nullptr};
  }
  return ReportLineTarget(*list, FLocale, static_cast<size_t>(line.blockNumber()), bytes,
                          [&text](std::string_view written) { return FromBytes(written) == text; });
}

void TLineActions::ShowInFileManager(const QTextBlock& line) {
  if (const int error = FDesktop.ShowInFileManager(TargetOf(line).Path); error != 0) {
    FDesktop.MessageBox(Window(), FromBytes(FileManagerErrorText(error)));
  }
}

void TLineActions::Open(const QTextBlock& line) {
  if (!FDesktop.OpenFile(TargetOf(line).Path)) {
    FDesktop.ErrorBox(Window(), "No application could be started to open the file.");
  }
}

void TLineActions::CopyPath(const QTextBlock& line) {
  // The bytes themselves, also where they are no UTF-8 and no text could hold them.
  auto* data = new QMimeData;
  data->setData("text/plain", QByteArray::fromStdString(TargetOf(line).Path));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TLineActions::MoveToTrash(const QTextBlock& line) {
  const TLineTarget target = TargetOf(line);
  if (target.Entry == nullptr) {
    return;
  }
  const TListedFile file{target.Path, target.Entry->Size(), target.Entry->Mtime(),
                         FSource.OnDisk()};
  if (!FDesktop.Confirm(Window(), FromBytes(TrashQuestion(file, FLocale)), "Move to Trash")) {
    return;
  }
  const TTrashOutcome outcome = quarrow::MoveToTrash(file);
  if (!outcome.Failure.empty()) {
    FDesktop.ErrorBox(Window(), FromBytes(outcome.Failure) + '.');
    return;
  }
  FSource.List()->Remove(file.Path, file.Size);
  QTextCursor cursor(line);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  FSource.Notice(FromBytes(TrashedNotice(file, outcome, FLocale)));
}

void TLineActions::ShowMenu(const QTextBlock& line, const QPoint& place) {
  QMenu* menu = FMemo->createStandardContextMenu(place);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const TLineTarget target = TargetOf(line);
  QAction* editorFirst = menu->actions().value(0);
  // The action works on the line as it is when chosen, and only if it still reads the same.
  const auto add = [&](const char* icon, const QString& text,
                       void (TLineActions::*action)(const QTextBlock&), bool enabled) {
    auto* item = new QAction(QIcon::fromTheme(icon), text, menu);
    item->setEnabled(enabled);
    menu->insertAction(editorFirst, item);
    connect(item, &QAction::triggered, this,
            [this, action, number = line.blockNumber(), text = line.text()] {
              const QTextBlock now = FMemo->document()->findBlockByNumber(number);
              if (now.isValid() && now.text() == text) {
                (this->*action)(now);
              }
            });
    return item;
  };
  const bool namesFile = !target.Path.empty();
  add("system-file-manager", "Show in File Manager", &TLineActions::ShowInFileManager, namesFile);
  add("document-open", "Open", &TLineActions::Open, namesFile);
  add("edit-copy", "Copy Path", &TLineActions::CopyPath, namesFile);
  add("user-trash", "Move to Trash", &TLineActions::MoveToTrash, target.Entry != nullptr)
      ->setShortcut(QKeySequence::Delete);
  menu->insertSeparator(editorFirst);
  menu->popup(FMemo->viewport()->mapToGlobal(place));
}

bool TLineActions::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FMemo || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const QTextBlock line = FMemo->textCursor().block();
  if (IsMenuKey(key)) {
    ShowMenu(line, FMemo->cursorRect().center());
    return true;
  }
  if (IsDeleteKey(key) && !FMemo->textCursor().hasSelection() && TargetOf(line).Entry != nullptr) {
    MoveToTrash(line);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quarrow
