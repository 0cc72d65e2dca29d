/*
 * Measures and empties a trash on detached threads and brings the results back to the window's
 * thread. Requests go through OnThread, which runs `work` away from the window and queues `show`
 * back to it. The gate, closed by the destructor, keeps a late thread from reaching a destroyed
 * line, and the generation, raised by each request and by Clear, drops answers that have been
 * overtaken.
 */
#include "ui/TrashLine.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <algorithm>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "actions/linux/EmptyTrashTexts.h"
#include "actions/linux/TrashEmpty.h"
#include "actions/linux/TrashFolder.h"
#include "platform/TrashFolders.h"

namespace quarrow::qtwindow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

TTrashLine::TTrashLine(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent)
    : QWidget(parent), FLocale(locale), FDesktop(desktop) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Label);
  layout->addWidget(EmptyBtn);
  Label->setTextFormat(Qt::PlainText);
  EmptyBtn->setText("Empty Trash…");
  EmptyBtn->setAutoDefault(true);
  connect(EmptyBtn, &QPushButton::clicked, this, &TTrashLine::EmptyBtnClick);
  hide();
}

// Waits for a thread that is just queuing its call, then shuts out later ones. The threads share
// ownership of the gate, so they can still lock it after the line is gone.
TTrashLine::~TTrashLine() {
  const std::lock_guard lock(FGate->Lock);
  FGate->Open = false;
}

template <typename TWork, typename TShow>
void TTrashLine::OnThread(TWork work, TShow show) {
  // FGeneration needs no lock: it is read and written only on the window's thread, and the job
  // carries its own copy. For the same reason `work` must use only what it captured, while `show`
  // may use the line.
  const uint64_t generation = ++FGeneration;
  // A thread left behind by a closing window ends with the program; one that runs out of memory
  // shows nothing.
  auto job = [this, gate = FGate, work = std::move(work), show = std::move(show), generation] {
    decltype(work()) found;
    try {
      found = work();
    } catch (const std::exception&) {
      return;
    }
    const std::lock_guard lock(gate->Lock);
    if (gate->Open) {
      QMetaObject::invokeMethod(
          this,
          [this, show, found = std::move(found), generation] {
            if (generation == FGeneration) {
              show(found);
            }
          },
          Qt::QueuedConnection);
    }
  };
  try {
    // The thread gets a copy of the job, so the original is still whole for the call below if no
    // thread starts.
    std::thread(job).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the window waits for the answer instead.
    job();
  }
}

void TTrashLine::Measure(const std::string& path) {
  FPath = path;
  // Also raises the generation, so an answer still on its way for the earlier path is dropped,
  // even when the new path is empty and nothing is measured.
  Clear();
  MeasureAgain();
}

void TTrashLine::MeasureAgain() {
  if (FPath.empty()) {
    return;
  }
  // The environment is read here, never on a thread that another's setenv could meet.
  OnThread(
      [places = Places, path = FPath, homeTrash = HomeTrashPath()] {
        const TTrashPlaces where = places(path, homeTrash);
        return std::pair(where, TrashContentsOf(where));
      },
      [this](const std::pair<TTrashPlaces, TTrashContents>& found) {
        // Kept for the button, which empties the very places that were measured and does not look
        // them up again.
        FPlaces = found.first;
        Show(found.second);
      });
}

void TTrashLine::Clear() {
  ++FGeneration;
  FContents = {};
  // Asks whether the line would show once its parent does, so it is also hidden properly while the
  // window itself is not on screen.
  if (isVisibleTo(parentWidget())) {
    hide();
    emit Changed();
  }
}

void TTrashLine::Show(const TTrashContents& contents) {
  FContents = contents;
  Label->setText(FromBytes(TrashLineText(contents, FLocale)));
  // Undoes the disabling done when emptying began.
  EmptyBtn->setEnabled(true);
  EmptyBtn->setAccessibleDescription(Label->text());
  setVisible(contents.Items > 0);
  emit Changed();
}

void TTrashLine::EmptyBtnClick() {
  if (FContents.Items == 0 ||
      !FDesktop.Confirm(window(), FromBytes(EmptyTrashQuestion(FContents, FLocale)),
                        "Empty Trash")) {
    return;
  }
  EmptyBtn->setEnabled(false);
  Label->setText("Emptying the trash…");
  emit Changed();
  struct TDone {
    TTrashEmptied Emptied;
    TTrashContents Left;
  };
  OnThread(
      [places = FPlaces] {
        TDone done;
        done.Emptied = EmptyTrash(places);
        done.Left = TrashContentsOf(places);
        return done;
      },
      [this, before = FContents.SpaceOnDisk](const TDone& done) {
        Show(done.Left);
        emit News(FromBytes(EmptiedNotice(FPlaces.TopDir, done.Emptied,
                                          std::max<int64_t>(0, before - done.Left.SpaceOnDisk),
                                          FLocale)));
        if (!done.Emptied.Failures.empty()) {
          FDesktop.ErrorBox(window(), FromBytes(NotEmptiedText(done.Emptied, FLocale)));
        }
      });
}

}  // namespace quarrow::qtwindow
