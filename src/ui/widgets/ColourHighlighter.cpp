#include "ui/widgets/ColourHighlighter.h"

#include "ui/widgets/AnsiText.h"

#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace {

const QColor kMarkColour(Qt::gray);

}  // namespace

ColourHighlighter::ColourHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

ColourHighlighter::Range ColourHighlighter::makeRange(int start, int end, const QColor& colour) const {
    Range range{QTextCursor(document()), QTextCursor(document()), colour};
    range.start.setPosition(start);
    range.end.setPosition(end);
    range.end.setKeepPositionOnInsert(true);
    return range;
}

std::vector<ColourHighlighter::Range>::const_iterator ColourHighlighter::firstEndingAfter(int position) const {
    return std::partition_point(m_ranges.begin(), m_ranges.end(),
                                [position](const Range& r) { return r.end.position() <= position; });
}

void ColourHighlighter::setColour(int start, int end, const QColor& colour) {
    if (start >= end) return;
    auto first = firstEndingAfter(start);
    auto last = first;
    while (last != m_ranges.end() && last->start.position() < end) ++last;

    // The overlapped ranges give way to: the part of the first before `start`, the new
    // range, the part of the last after `end`.
    std::vector<Range> replacement;
    // Cursors placed inside an edit block skip laying out their blocks.
    QTextCursor placing(document());
    placing.beginEditBlock();
    if (first != last && first->start.position() < start)
        replacement.push_back(makeRange(first->start.position(), start, first->colour));
    if (colour.isValid()) replacement.push_back(makeRange(start, end, colour));
    if (first != last && std::prev(last)->end.position() > end)
        replacement.push_back(makeRange(end, std::prev(last)->end.position(), std::prev(last)->colour));
    placing.endEditBlock();

    const auto at = m_ranges.erase(first, last);
    m_ranges.insert(at, std::make_move_iterator(replacement.begin()), std::make_move_iterator(replacement.end()));
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(), [](const Range& r) { return r.isEmpty(); }),
                   m_ranges.end());
    repaint(start, end);
}

QColor ColourHighlighter::colourAt(int position) const {
    const auto range = firstEndingAfter(position);
    if (range == m_ranges.end() || range->start.position() > position) return {};
    return range->colour;
}

void ColourHighlighter::clear() {
    m_ranges.clear();
}

void ColourHighlighter::highlightBlock(const QString& text) {
    for (const QTextLayout::FormatRange& range : formatsOf(currentBlock(), text))
        setFormat(range.start, range.length, range.format);
}

QList<QTextLayout::FormatRange> ColourHighlighter::formatsOf(const QTextBlock& block, const QString& text) const {
    QList<QTextLayout::FormatRange> formats;
    const int blockStart = block.position();
    const int blockEnd = blockStart + int(text.size());
    for (auto range = firstEndingAfter(blockStart);
         range != m_ranges.end() && range->start.position() < blockEnd; ++range) {
        const int from = std::max(range->start.position(), blockStart);
        const int to = std::min(range->end.position(), blockEnd);
        QTextCharFormat format;
        format.setForeground(range->colour);
        if (from < to) formats.append({from - blockStart, to - from, format});
    }
    QTextCharFormat grey;
    grey.setForeground(kMarkColour);
    for (qsizetype i = text.indexOf(ansitext::kCarriageReturnMark); i >= 0;
         i = text.indexOf(ansitext::kCarriageReturnMark, i + 1))
        formats.append({int(i), 1, grey});
    return formats;
}

void ColourHighlighter::repaint(int start, int end) {
    // The formats go straight to the layouts; marking more than one block dirty makes Qt
    // lay them out again when they are next painted, where one block would be laid out
    // at once (and the scroll bars recomputed), for every range of a whole book.
    QTextBlock block = document()->findBlock(start);
    const int from = block.position();
    const QTextBlock last = document()->findBlock(end);
    for (;; block = block.next()) {
        block.layout()->setFormats(formatsOf(block, block.text()));
        if (block == last) break;
    }
    const QTextBlock after = last.next();
    const int to = after.isValid() ? after.position() + 1 : last.position() + last.length();
    document()->markContentsDirty(from, to - from);
}
