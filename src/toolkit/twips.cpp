/*
 * Converts between twips and pixels with the primary screen's logical DPI, read again on every
 * call, or 96 DPI when there is no primary screen. For example, 1440 twips at 96 DPI give 96
 * pixels, and 10 pixels give 150 twips.
 */
#include "toolkit/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace twips {
namespace {

constexpr double kFallbackDpi = 96.0;

double dpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : kFallbackDpi;
}

double dpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

int rounded(double value) {
    return int(std::lround(value));
}

}  // namespace

int toPixelsX(double twips) {
    return rounded(twips * dpiX() / kPerInch);
}

int toPixelsY(double twips) {
    return rounded(twips * dpiY() / kPerInch);
}

int fromPixelsX(int pixels) {
    return rounded(pixels * kPerInch / dpiX());
}

int fromPixelsY(int pixels) {
    return rounded(pixels * kPerInch / dpiY());
}

}  // namespace twips
