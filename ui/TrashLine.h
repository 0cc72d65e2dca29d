#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "actions/linux/TrashContents.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"

namespace quarrow::qtwindow {

// The line beside the run's count that tells what this user's trash on the drive last listed
// holds, with a button that empties it once the user has agreed. Hidden while the trash is empty
// or not known. Measuring and emptying go on threads of their own, so that a large trash, or a
// drive that does not answer, never holds the window up.
class TTrashLine final : public QWidget {
  Q_OBJECT

 public:
  // `locale` and `desktop` must outlive the line.
  TTrashLine(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent);
  ~TTrashLine() override;

  QLabel* const Label = new QLabel(this);
  QPushButton* const EmptyBtn = new QPushButton(this);
  // Where a drive's trash is, from a path on it and the home trash's path; called on a thread of
  // its own. Tests give their own places.
  std::function<TTrashPlaces(const std::string& path, const std::string& homeTrash)> Places =
      &TrashPlacesOf;

  // Hides the line and measures the trash of the drive that holds `path`; an empty path measures
  // nothing, also not again.
  void Measure(const std::string& path);
  // Measures the same drive again, as after files were moved to its trash.
  void MeasureAgain();
  // Hides the line until the next Measure.
  void Clear();
  // Asks, naming the count and the space, then empties the trash measured.
  void EmptyBtnClick();

 signals:
  // The line was shown, hidden or changed its text: the row it sits in is placed again.
  void Changed();
  // What emptying did, for the notice line.
  void News(const QString& text);

 private:
  // Whether this window still takes what a thread found. A thread's call carried over under the
  // lock is already in the window's queue, which goes with the window.
  struct TGate {
    std::mutex Lock;
    bool Open = true;
  };

  template <typename TWork, typename TShow>
  void OnThread(TWork work, TShow show);
  void Show(const TTrashContents& contents);

  const TLocaleSettings& FLocale;
  const TDesktop& FDesktop;
  const std::shared_ptr<TGate> FGate = std::make_shared<TGate>();
  std::string FPath;
  TTrashPlaces FPlaces;
  TTrashContents FContents;
  uint64_t FGeneration = 0;  // of the last request: an older one's answer is not shown
};

}  // namespace quarrow::qtwindow
