#pragma once
// Reading and placing positions in a QTextDocument without laying out any block. Qt lays
// out the block a QTextCursor::setPosition lands in (to remember the caret's x position)
// unless it runs inside an edit block, and ending an edit block visits every cursor of
// the document; over a whole book both add up.

#include <QString>
#include <QTextCursor>

// The text of [from, to), block separators as U+2029 and line separators as U+2028
// (the raw form of QTextCursor::selectedText), read block by block.
QString rawText(const QTextDocument& document, int from, int to);

// A cursor with the given anchor and position, both in the text's range; costs one edit
// block, so make few of them.
QTextCursor cursorAt(QTextDocument* document, int anchor, int position);
