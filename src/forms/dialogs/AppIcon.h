#pragma once
// The program's icon (a book with a quill) in the sizes of desktop/icons, kept as a resource
// of the GUI library.

#include <QIcon>

QIcon appIcon();
