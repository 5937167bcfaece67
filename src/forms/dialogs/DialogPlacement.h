#pragma once
// Size and place of the small modal dialogs: a fixed size given in twips, a title bar with
// a close box but no minimise or maximise buttons, and centred on the main window.

class QDialog;
class QWidget;

// Places a control of a dialog at a rectangle given in twips.
void placeTwips(QWidget* control, int left, int top, int width, int height);

void makeFixedDialog(QDialog& dialog, int widthTwips, int heightTwips);

// Moves `dialog` so that its outer frame is centred on the outer frame of the outermost
// window among its ancestors: left = main left + (main width - dialog width) / 2, top
// likewise. Does nothing for a dialog without a parent. Call it when the dialog is shown.
void centreOnMainWindow(QWidget& dialog);
