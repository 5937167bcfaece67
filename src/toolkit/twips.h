#pragma once
// Sizes in the forms are written in twips (1440 to the inch) and converted to pixels
// from the primary screen's logical DPI (96 DPI: 15 twips to the pixel). Results are
// rounded to the nearest whole number.

namespace twips {

constexpr int kPerInch = 1440;

int toPixelsX(double twips);
int toPixelsY(double twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

}  // namespace twips
