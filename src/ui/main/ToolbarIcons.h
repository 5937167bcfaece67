#pragma once
// The pictures of the toolbar buttons, drawn in code so that they look the same on every
// desktop theme.

#include <QIcon>
#include <QString>

QIcon toolbarIcon(const QString& key);
