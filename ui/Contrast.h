#pragma once

#include <QColor>

namespace quarrow::qtwindow {

// The contrast ratio of two colours as accessibility guidelines define it: from 1 (the same
// luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `text`, made lighter or darker (its hue kept) just as far as it needs to read on `background` at
// `ratio`; unchanged when it already does.
QColor ReadableOn(const QColor& text, const QColor& background, double ratio = 4.5);

}  // namespace quarrow::qtwindow
