#pragma once
// The pictures of the toolbar buttons, drawn in code so that they look the same on every
// desktop theme. Each icon holds pictures of 16, 24, 32 and 48 pixels, so that it is
// sharp at 16 and 24 pixels on ordinary and on double-density screens.

#include <QIcon>
#include <QString>

QIcon toolbarIcon(const QString& key);
