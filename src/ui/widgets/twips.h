#pragma once
// Sizes in the forms are written in twips (1440 to the inch) and converted to pixels
// from the screen's logical DPI.

namespace twips {

int toPixelsX(double twips);
int toPixelsY(double twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

}  // namespace twips
