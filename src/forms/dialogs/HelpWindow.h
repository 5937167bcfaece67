#pragma once
// The help viewer: a window of our own showing the help file installed beside the program.

#include <QString>

class QWidget;

// Opens (or raises) the help window on the contents page of `helpFile`; a missing or
// unreadable file is reported in the window itself.
void showHelpContents(QWidget* parent, const QString& helpFile);
