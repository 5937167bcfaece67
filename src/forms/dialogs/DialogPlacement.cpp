#include "forms/dialogs/DialogPlacement.h"

#include <QDialog>

#include "toolkit/twips.h"

namespace {

// The outer size of `window`. Its frame is known only once it has been shown; until then
// the frame of `decorated`, drawn by the same window manager, stands in for it.
QSize outerSize(const QWidget& window, const QWidget& decorated) {
    const QSize frame = window.frameGeometry().size() - window.size();
    if (frame.width() > 0 || frame.height() > 0) return window.frameGeometry().size();
    return window.size() + (decorated.frameGeometry().size() - decorated.size());
}

const QWidget& outermostWindow(const QWidget& widget) {
    const QWidget* window = widget.window();
    while (window->parentWidget()) window = window->parentWidget()->window();
    return *window;
}

}  // namespace

void placeTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width),
                         twips::toPixelsY(height));
}

void makeFixedDialog(QDialog& dialog, int widthTwips, int heightTwips) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(twips::toPixelsX(widthTwips), twips::toPixelsY(heightTwips));
}

void centreOnMainWindow(QWidget& dialog) {
    if (!dialog.parentWidget()) return;
    const QWidget& main = outermostWindow(*dialog.parentWidget());
    const QRect outer = main.frameGeometry();
    const QSize own = outerSize(dialog, main);
    dialog.move(outer.left() + (outer.width() - own.width()) / 2, outer.top() + (outer.height() - own.height()) / 2);
}
