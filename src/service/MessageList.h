#pragma once
// Lists of problems in a message or a log line, kept short however many there are.

#include <QString>
#include <QStringList>

// A message or log line names this many of the items and counts the rest, so that it
// stays readable, and quick to show, however many there are.
constexpr int kListed = 10;

// The first kListed `items`, each after `bullet`, then how many more there are, joined by
// `separator`.
QString firstFew(const QStringList& items, const QString& bullet, const QString& separator);

// The items as lines of a message: "- item", one a line.
QString asMessageList(const QStringList& items);
