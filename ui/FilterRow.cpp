/*
 * Turns the text of four edit fields into the filters of a run. Read and Summary both split the
 * pattern fields with PatternWords, so the summary names the same words the run gets; the dates
 * are parsed in Read, while Summary repeats them as typed. Nothing is cached: both work from the
 * fields' present text. Place gives the labels and fields their geometry, as no layout object does
 * it.
 */
#include "ui/FilterRow.h"

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QFontMetrics>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace quarrow::qtwindow {

namespace {

void SetUpField(QLabel* label, QLineEdit* edit, const QString& text, const QString& placeholder,
                const QString& toolTip) {
  label->setText(text);
  // The buddy makes the label's '&' letter move the focus to the field.
  label->setBuddy(edit);
  edit->setPlaceholderText(placeholder);
  edit->setToolTip(toolTip);
  // The accessible name is the label's text without the mnemonic mark: "Lea&ve out" is read as
  // "Leave out".
  edit->setAccessibleName(QString(text).remove('&'));
  edit->setClearButtonEnabled(true);
}

QString Trimmed(const QLineEdit* edit) {
  return edit->text().trimmed();
}

}  // namespace

std::vector<std::string> PatternWords(const QString& text) {
  std::vector<std::string> words;
  QString word;
  // Ends the current word; doing nothing on an empty one is what lets runs of separators, and
  // leading or trailing ones, give no empty patterns.
  const auto end = [&] {
    if (!word.isEmpty()) {
      words.push_back(QFile::encodeName(word).toStdString());
      word.clear();
    }
  };
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text[at];
    if (c == '\\' && at + 1 < text.size()) {
      word += c;
      word += text[++at];
    } else if (c.isSpace() || c == ';') {
      end();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it.
  end();
  return words;
}

TFilterRow::TFilterRow(QWidget* parent) : QWidget(parent) {
  SetUpField(IncludeLbl, IncludeEdt, "&Names", "*.iso *.mkv",
             "Lists only files whose name matches one of these patterns, letters of either case "
             "(* any text, ? one character); empty: every file");
  SetUpField(ExcludeLbl, ExcludeEdt, "Lea&ve out", "node_modules",
             "Leaves out the folders with these names wherever they are, or with this whole path "
             "where a pattern holds a '/' (/home/*/.cache)");
  SetUpField(OlderLbl, OlderEdt, "Ol&der than", "YYYY-MM-DD",
             "Lists only files last written before this date (YYYY-MM-DD or YYYY-MM-DD HH:MM)");
  SetUpField(NewerLbl, NewerEdt, "Ne&wer than", "YYYY-MM-DD",
             "Lists only files last written at this date or later (YYYY-MM-DD or YYYY-MM-DD "
             "HH:MM)");
  setTabOrder(IncludeEdt, ExcludeEdt);
  setTabOrder(ExcludeEdt, OlderEdt);
  setTabOrder(OlderEdt, NewerEdt);
}

TFilterRow::TRead TFilterRow::Read() const {
  TRead read;
  read.Filters.Include = PatternWords(IncludeEdt->text());
  read.Filters.Exclude = PatternWords(ExcludeEdt->text());
  // Pairs each date field with the filter member it sets, so one loop serves both.
  const std::pair<const QLineEdit*, std::optional<int64_t> TRunFilters::*> dates[] = {
      {OlderEdt, &TRunFilters::OlderThan}, {NewerEdt, &TRunFilters::NewerThan}};
  for (const auto& [edit, field] : dates) {
    if (Trimmed(edit).isEmpty()) {
      // A blank date leaves its filter unset rather than being an error.
      continue;
    }
    const auto time = ParseFilterDate(Trimmed(edit).toStdString());
    if (!time) {
      const QString name = edit == OlderEdt ? "Older than" : "Newer than";
      // One bad date drops the patterns already read as well, so a caller never gets half of the
      // filters. With both dates bad, the older one is reported.
      return {.Filters = {},
              .Error = "\"" + name + "\" takes a date, YYYY-MM-DD or YYYY-MM-DD HH:MM, not \"" +
                       Trimmed(edit) + "\""};
    }
    read.Filters.*field = *time;
  }
  return read;
}

QString TFilterRow::Summary() const {
  QStringList parts;
  // Joins the split words with single blanks, so "*.iso;*.mkv" is shown as "*.iso *.mkv"; a field
  // holding only separators counts as empty.
  const auto words = [](const QLineEdit* edit) {
    QStringList shown;
    for (const std::string& word : PatternWords(edit->text())) {
      shown << QFile::decodeName(word.c_str());
    }
    return shown.join(' ');
  };
  if (const QString names = words(IncludeEdt); !names.isEmpty()) {
    parts << "names " + names;
  }
  if (const QString folders = words(ExcludeEdt); !folders.isEmpty()) {
    parts << "leaving out " + folders;
  }
  if (!Trimmed(OlderEdt).isEmpty()) {
    parts << "older than " + Trimmed(OlderEdt);
  }
  if (!Trimmed(NewerEdt).isEmpty()) {
    parts << "newer than " + Trimmed(NewerEdt);
  }
  return parts.join("; ");
}

void TFilterRow::Place(int width, int height) {
  const int gap = fontMetrics().horizontalAdvance(' ');
  const int dateWidth =
      fontMetrics().horizontalAdvance("2024-01-31 23:59") + 3 * gap + height;  // the clear button
  QLabel* const labels[] = {IncludeLbl, ExcludeLbl, OlderLbl, NewerLbl};
  int labelsWidth = 0;
  for (QLabel* label : labels) {
    label->adjustSize();
    // One gap follows each label here; the six taken off below are the double gaps between the
    // four label and field pairs.
    labelsWidth += label->width() + gap;
  }
  // What the labels leave: the dates take what their text needs, the patterns share the rest.
  const int room = std::max(0, width - labelsWidth - 6 * gap);
  // A quarter of the room is the most a date gets, so in a narrow row all four fields are about
  // equally wide: room 400 gives 100 each. With room 1000 and dateWidth 180, the dates get 180 and
  // the patterns 320.
  const int dates = std::min(dateWidth, room / 4);
  const int patterns = (room - 2 * dates) / 2;
  QLineEdit* const edits[] = {IncludeEdt, ExcludeEdt, OlderEdt, NewerEdt};
  const int widths[] = {patterns, patterns, dates, dates};
  int x = 0;
  for (int at = 0; at < 4; ++at) {
    labels[at]->setGeometry(x, 0, labels[at]->width(), height);
    x += labels[at]->width() + gap;
    edits[at]->setGeometry(x, 0, widths[at], height);
    x += widths[at] + 2 * gap;
  }
}

}  // namespace quarrow::qtwindow
