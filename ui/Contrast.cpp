#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace quarrow::qtwindow {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor WithLightness(const QColor& colour, double lightness) {
  const QColor hsl = colour.toHsl();
  return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), static_cast<float>(lightness),
                          hsl.alphaF())
      .toRgb();
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = Luminance(a);
  const double second = Luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background, double ratio) {
  if (ContrastRatio(text, background) >= ratio) {
    return text;
  }
  // Towards white on a dark background, towards black on a light one; lightness 1 or 0 is white or
  // black, which reach 4.5 : 1 on any background from one side or the other.
  const bool lighten = Luminance(background) < 0.18;
  double from = text.toHsl().lightnessF();
  double to = lighten ? 1.0 : 0.0;
  for (int halving = 0; halving < 20; ++halving) {
    const double middle = (from + to) / 2;
    (ContrastRatio(WithLightness(text, middle), background) >= ratio ? to : from) = middle;
  }
  return WithLightness(text, to);
}

}  // namespace quarrow::qtwindow
