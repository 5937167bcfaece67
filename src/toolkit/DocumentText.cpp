/*
 * Reads text and places cursors in a QTextDocument block by block. rawText walks only the blocks
 * that overlap the range, and cursorAt sets both ends inside an edit block that holds no edits.
 */
#include "toolkit/DocumentText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

QString rawText(const QTextDocument& document, int from, int to) {
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int blockStart = block.position();
        // block.length() includes the separator, so a block at 10 holding "abc" has length 4 and
        // its separator at 13.
        const int separator = blockStart + block.length() - 1;
        const int start = std::max(from, blockStart);
        const int end = std::min(to, separator);
        if (start < end) text += block.text().mid(start - blockStart, end - start);
        // A range running past the separator takes it as U+2029.
        if (to > separator) text += QChar::ParagraphSeparator;
    }
    return text;
}

QTextCursor cursorAt(QTextDocument* document, int anchor, int position) {
    QTextCursor cursor(document);
    // An edit block without edits: no undo step, no change signal, no modified flag.
    cursor.beginEditBlock();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    cursor.endEditBlock();
    return cursor;
}
