/*
 * Binds the window's requests to the desktop to real message boxes, the desktop services and the
 * file manager launcher. StandardDesktop hands them out as a table of callables; the boxes are
 * modal, so a caller waits in exec until the user has answered.
 */
#include "ui/Desktop.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

#include "actions/RevealPath.h"
#include "actions/linux/FileManagerLauncher.h"

namespace quarrow::qtwindow {

namespace {

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

bool AskFirst(QWidget* parent, const QString& question, const QString& action) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                  QMessageBox::NoButton, parent);
  // A file name is no markup.
  box.setTextFormat(Qt::PlainText);
  // The box owns both buttons; the pointer is kept to compare with the clicked one.
  const QAbstractButton* accept = box.addButton(action, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  // Closing the box by its title bar counts as Escape too, so it ends in Cancel and the answer is
  // false.
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == accept;
}

}  // namespace

TDesktop StandardDesktop() {
  // The callables capture nothing, so the table can be copied and kept for as long as needed.
  return TDesktop{
      .ErrorBox = [](QWidget* parent,
                     const QString& text) { ShowBox(QMessageBox::Critical, parent, text); },
      .MessageBox = [](QWidget* parent,
                       const QString& text) { ShowBox(QMessageBox::NoIcon, parent, text); },
      .OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
      .ShowInFileManager =
          [](const std::vector<std::string>& paths) { return ShowInFileManager(paths); },
      .OpenFile = [](const std::string& path) { return OpenWithDefaultApplication(path); },
      .Confirm = &AskFirst,
  };
}

}  // namespace quarrow::qtwindow
