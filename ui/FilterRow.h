#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunFilters.h"

namespace quarrow::qtwindow {

// The filters of the next run, in a row above the list: name patterns to include, folders to
// leave out, and an age. Empty, as it starts, it narrows nothing. Patterns and folders are
// separated by blanks or ';' ('\ ' keeps a blank in one), with the terminal's rules; the dates
// take the terminal's forms, YYYY-MM-DD or YYYY-MM-DD HH:MM, in local time.
class TFilterRow final : public QWidget {
  Q_OBJECT

 public:
  explicit TFilterRow(QWidget* parent);

  QLabel* const IncludeLbl = new QLabel(this);
  QLineEdit* const IncludeEdt = new QLineEdit(this);
  QLabel* const ExcludeLbl = new QLabel(this);
  QLineEdit* const ExcludeEdt = new QLineEdit(this);
  QLabel* const OlderLbl = new QLabel(this);
  QLineEdit* const OlderEdt = new QLineEdit(this);
  QLabel* const NewerLbl = new QLabel(this);
  QLineEdit* const NewerEdt = new QLineEdit(this);

  // The filters as the row now gives them, or, where a date is no such date, why (and Filters
  // empty).
  struct TRead {
    TRunFilters Filters;
    QString Error;
  };
  TRead Read() const;
  // "names *.iso *.mkv; leaving out node_modules; older than 2024-01-01", the filters of `Read`
  // as the row gives them; empty where none are.
  QString Summary() const;

  // Lays the row out in `width`, the date fields their text's width, the others the rest.
  void Place(int width, int height);
};

// The words of a pattern field: split at blanks and ';' that no '\' takes literally.
std::vector<std::string> PatternWords(const QString& text);

}  // namespace quarrow::qtwindow
