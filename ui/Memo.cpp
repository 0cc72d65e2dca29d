#include "ui/Memo.h"

#include <QMouseEvent>
#include <QStringDecoder>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include <QByteArrayView>
#include <QChar>
#include <QPoint>
#include <QStringConverter>
#include <QTextCursor>
#include <QTextDocument>
#include <cstddef>
#include <utility>
#include "platform/Cores.h"

namespace quarrow {

namespace {

constexpr int kFewestZoomSteps = -4;
constexpr int kMostZoomSteps = 24;
constexpr int kWheelStep = 120;  // the angle of one notch of a mouse wheel, in eighths of a degree
// Reports of more lines than this have kLinesPerBlock lines to a text block: a block is laid out
// whole when it shows, so it must stay short.
constexpr int kLinesOfOneBlockEach = 20'000;
constexpr int kLinesPerBlock = 32;
// Reports of more bytes than this are decoded on several threads.
constexpr size_t kBytesPerPart = 4 << 20;

// Report lines decoded into `out`, which has room for one character a byte; with `grouped`, runs
// of kLinesPerBlock lines joined by line separators. Returns the end of what it wrote.
QChar* DecodeLines(std::string_view lines, QChar* out, bool grouped) {
  QStringDecoder decoder(QStringDecoder::System);
  QChar* const start = out;
  QChar* const end = decoder.appendToBuffer(out, QByteArrayView(lines.data(), lines.size()));
  if (grouped) {
    int line = 0;
    for (QChar* at = start; at != end; ++at) {
      if (*at == u'\n' && ++line % kLinesPerBlock != 0) {
        *at = QChar::LineSeparator;
      }
    }
  }
  return end;
}

}  // namespace

QString TMemo::TextOf(std::string_view lines) {
  const bool grouped = std::count(lines.begin(), lines.end(), '\n') > kLinesOfOneBlockEach;
  // Large reports are decoded in parts on several threads, each part a run of whole lines written
  // where it would begin if every byte made one character, then moved together.
  const size_t parts = lines.size() < kBytesPerPart ? 1 : std::min<size_t>(AvailableCores(), 8);
  std::vector<std::string_view> pieces;
  for (size_t part = 0, begin = 0; part < parts && begin < lines.size(); ++part) {
    const size_t cut = lines.find('\n', std::max(begin, lines.size() * (part + 1) / parts - 1));
    const size_t end = part + 1 == parts || cut == std::string_view::npos ? lines.size() : cut + 1;
    pieces.push_back(lines.substr(begin, end - begin));
    begin = end;
  }
  QString text(static_cast<qsizetype>(lines.size()), Qt::Uninitialized);
  std::vector<QChar*> ends(pieces.size());
  {
    std::vector<std::jthread> decoders;
    for (size_t i = 1; i < pieces.size(); ++i) {
      const auto decode = [&, i] {
        ends[i] = DecodeLines(pieces[i], text.data() + (pieces[i].data() - lines.data()), grouped);
      };
      try {
        decoders.emplace_back(decode);
      } catch (const std::system_error&) {
        // No thread to be had: this one decodes the part.
        decode();
      }
    }
    if (!pieces.empty()) {
      ends[0] = DecodeLines(pieces[0], text.data(), grouped);
    }
  }
  QChar* joined = pieces.empty() ? text.data() : ends[0];
  for (size_t i = 1; i < pieces.size(); ++i) {
    const QChar* from = text.data() + (pieces[i].data() - lines.data());
    joined = std::copy(from, static_cast<const QChar*>(ends[i]), joined);
  }
  text.truncate(joined - text.data());
  return text;
}

void TMemo::AppendText(const QString& text) {
  if (document()->isEmpty()) {
    setPlainText(text);
    return;
  }
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab and Shift+Tab move on through the window; the report has no use for tab characters.
  setTabChangesFocus(true);
}

void TMemo::SetDesignFont(const QFont& font) {
  FDesignFont = font;
  ApplyZoom();
}

void TMemo::Zoom(int steps) {
  FZoom = std::clamp(FZoom + steps, kFewestZoomSteps, kMostZoomSteps);
  ApplyZoom();
}

void TMemo::ResetZoom() {
  FZoom = 0;
  ApplyZoom();
}

void TMemo::ApplyZoom() {
  QFont font = FDesignFont;
  const int designPixels = FDesignFont.pixelSize();
  if (designPixels > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(designPixels * (1 + FZoom / 8.0)))));
  } else {
    font.setPointSizeF(FDesignFont.pointSizeF() * (1 + FZoom / 8.0));
  }
  setFont(font);
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    FPressedAt = cursorForPosition(event->position().toPoint()).position();
  }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    FReleaseEndsDoubleClick = true;
  }
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  // The editor settles the caret on release too (a click inside a selection moves it only then).
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const int pressedAt = std::exchange(FPressedAt, -1);
  if (std::exchange(FReleaseEndsDoubleClick, false)) {
    return;
  }
  if (pressedAt == cursorForPosition(event->position().toPoint()).position() &&
      !textCursor().hasSelection()) {
    emit Clicked();
  }
}

void TMemo::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  FWheelAngle += event->angleDelta().y();
  if (const int steps = FWheelAngle / kWheelStep; steps != 0) {
    FWheelAngle -= steps * kWheelStep;
    Zoom(steps);
  }
  event->accept();
}

}  // namespace quarrow
