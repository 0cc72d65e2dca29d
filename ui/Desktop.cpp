#include "ui/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

#include "actions/FileManagerLauncher.h"

namespace quarrow {

namespace {

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

TDesktop StandardDesktop() {
  return TDesktop{
      .ErrorBox = [](QWidget* parent,
                     const QString& text) { ShowBox(QMessageBox::Critical, parent, text); },
      .MessageBox = [](QWidget* parent,
                       const QString& text) { ShowBox(QMessageBox::NoIcon, parent, text); },
      .OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
      .ShowInFileManager = [](const std::string& path) { return ShowInFileManager(path); },
  };
}

}  // namespace quarrow
