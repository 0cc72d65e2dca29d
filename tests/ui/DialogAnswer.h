#pragma once

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace quarrow::test {

// Answers the next dialog that opens while it lives: `answer` runs inside the dialog's own event
// loop and ends it. An answer should only gather what it sees (the test checks it once the dialog
// is gone), but whatever it does, the dialog closes: one it leaves open (a name refused, a check
// inside that returned early), or a dialog of another kind than awaited, is rejected, and the test
// fails at once and names the dialog, rather than waiting for the suite's time limit.
template <typename TDialog = QDialog>
class TDialogAnswer : public QObject {
 public:
  explicit TDialogAnswer(std::function<void(TDialog&)> answer) : FAnswer(std::move(answer)) {
    QApplication::instance()->installEventFilter(this);
  }
  TDialogAnswer(const TDialogAnswer&) = delete;
  TDialogAnswer& operator=(const TDialogAnswer&) = delete;

  // Whether a dialog opened and the answer ran in it.
  bool Answered() const { return FAnswered; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(object);
    if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow()) {
      QApplication::instance()->removeEventFilter(this);
      // Queued, so that the answer runs in the loop the dialog's exec() starts after showing it.
      QTimer::singleShot(0, this, [this, shown = QPointer<QDialog>(dialog)] { Answer(shown); });
    }
    return false;
  }

 private:
  void Answer(const QPointer<QDialog>& dialog) {
    if (dialog == nullptr) {
      return;
    }
    const QString name =
        QString(dialog->metaObject()->className()) + " \"" + dialog->windowTitle() + '"';
    auto* awaited = qobject_cast<TDialog*>(dialog.data());
    if (awaited != nullptr) {
      FAnswer(*awaited);
      FAnswered = true;
    }
    if (dialog != nullptr && dialog->isVisible()) {
      dialog->reject();
      const QString fault = awaited != nullptr ? "the answer left " + name + " open; closed it"
                                               : name + " opened where a " +
                                                     TDialog::staticMetaObject.className() +
                                                     " was awaited; closed it";
      QTest::qFail(fault.toUtf8().constData(), __FILE__, __LINE__);
    }
  }

  std::function<void(TDialog&)> FAnswer;
  bool FAnswered = false;
};

// Puts `name` in a file dialog's name box, as a user types it. (QFileDialog::selectFile leaves the
// box alone once it has the focus, so that what it gave would depend on when the dialog was
// activated.) False when the dialog shows no name box.
[[nodiscard]] inline bool EnterFileName(QFileDialog& dialog, const QString& name) {
  auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (box == nullptr) {
    return false;
  }
  box->setText(name);
  return true;
}

}  // namespace quarrow::test
