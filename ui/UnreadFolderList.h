#pragma once

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"

namespace quarrow::qtwindow {

// The folders a run could not read, each with the reason in the system's words, the names shown
// as every name is; a button copies them as lines of text.
class TUnreadFolderList final : public QDialog {
  Q_OBJECT

 public:
  // `count` is the run's whole count, of which `folders` are the first.
  TUnreadFolderList(int64_t count, const std::vector<TUnreadFolder>& folders,
                    const TLocaleSettings& locale, QWidget* parent);

  QLabel* const Heading = new QLabel(this);
  QTreeWidget* const List = new QTreeWidget(this);
  QPushButton* const CopyBtn = new QPushButton(this);

  // The folders as lines "path: reason", as the terminal writes them.
  void CopyList() const;
};

// Makes the notice line open the list of unread folders while it tells of them: a click, or Enter
// or Space once Tab has brought the focus to it. Owned by the notice line.
class TUnreadNotice final : public QObject {
  Q_OBJECT

 public:
  // `locale` must outlive it.
  TUnreadNotice(QLabel* notice, const TLocaleSettings& locale);

  // The notice now tells of `count` unread folders, the first of which are `folders`; a count of
  // 0 offers nothing.
  void Offer(int64_t count, std::vector<TUnreadFolder> folders);
  // Shows the list offered (raised where it is open already).
  void Open();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* const FNotice;
  const TLocaleSettings& FLocale;
  int64_t FCount = 0;
  std::vector<TUnreadFolder> FFolders;
  QPointer<TUnreadFolderList> FShown;
};

}  // namespace quarrow::qtwindow
