#include "toolkit/ColourHighlighter.h"

#include "toolkit/AnsiText.h"

#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

const QColor kMarkColour(Qt::gray);

}  // namespace

ColourHighlighter::ColourHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {}

// QSyntaxHighlighter's destructor clears the formats, which Qt reports as a change.
ColourHighlighter::~ColourHighlighter() { disconnect(m_following); }

void ColourHighlighter::attach(QTextDocument* document, const std::function<void()>& fill, QStringView filled) {
    disconnect(m_following);
    m_spans.clear();
    m_reformatted = {0, 0};
    setDocument(document);
    if (fill) {
        {
            // No one hears of the change, Qt's handler of the highlighter included: the
            // editor's own control reports the new text and caret itself once it is set.
            const QSignalBlocker unseen(document);
            fill();
        }
        repaint(markSpans(filled));
    }
    // Connected after Qt's own handler, which repaints the blocks from `position` to the one
    // holding position + added, or the one after it when characters were removed, from the
    // stretches as they stand before followEdit moves them.
    m_following = connect(document, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        m_reformatted = {position, position + added + (removed > 0 ? 2 : 1)};
    });
}

ColourHighlighter::Spans ColourHighlighter::markSpans(QStringView text) {
    Spans marks;
    for (qsizetype i = text.indexOf(ansitext::kCarriageReturnMark); i >= 0;
         i = text.indexOf(ansitext::kCarriageReturnMark, i + 1))
        marks.push_back({int(i), int(i) + 1});
    return marks;
}

void ColourHighlighter::setRanges(std::vector<TextRange> ranges, const QColor& colour) {
    const int textEnd = document() ? document()->characterCount() - 1 : 0;
    Spans spans;
    spans.reserve(ranges.size());
    for (const TextRange& r : ranges) {
        const int start = std::clamp(r.start, 0, textEnd);
        const int end = int(std::clamp(qint64(r.start) + r.length, qint64(start), qint64(textEnd)));
        if (start < end) spans.push_back({start, end});
    }
    const auto byStart = [](const Span& a, const Span& b) { return a.start < b.start; };
    if (!std::is_sorted(spans.begin(), spans.end(), byStart)) std::sort(spans.begin(), spans.end(), byStart);
    size_t kept = 0;
    for (const Span& s : spans) {
        if (kept > 0 && spans[kept - 1].end >= s.start)
            spans[kept - 1].end = std::max(spans[kept - 1].end, s.end);
        else
            spans[kept++] = s;
    }
    spans.resize(kept);

    // The positions painted differently afterwards: where one side is coloured and the other
    // not, or, for a new colour, wherever either side is coloured.
    const bool recolour = colour != m_colour;
    Spans changed;
    auto a = m_spans.cbegin(), b = spans.cbegin();
    bool inA = false, inB = false;
    int openedAt = -1;
    while (a != m_spans.cend() || b != spans.cend()) {
        const int atA = a == m_spans.cend() ? INT_MAX : (inA ? a->end : a->start);
        const int atB = b == spans.cend() ? INT_MAX : (inB ? b->end : b->start);
        const int at = std::min(atA, atB);
        if (atA == at) {
            if (inA) ++a;
            inA = !inA;
        }
        if (atB == at) {
            if (inB) ++b;
            inB = !inB;
        }
        const bool differs = recolour ? (inA || inB) : (inA != inB);
        if (differs && openedAt < 0) {
            openedAt = at;
        } else if (!differs && openedAt >= 0) {
            changed.push_back({openedAt, at});
            openedAt = -1;
        }
    }
    m_spans = std::move(spans);
    m_colour = colour;
    repaint(changed);
}

void ColourHighlighter::followEdit(int position, int removed, int added) {
    const int removedEnd = position + removed;
    const int shift = added - removed;
    const auto startAfter = [&](int x) { return x < position ? x : x < removedEnd ? position + added : x + shift; };
    const auto endAfter = [&](int x) { return x <= position ? x : x <= removedEnd ? position : x + shift; };
    size_t kept = size_t(firstEndingAfter(position) - m_spans.cbegin());
    for (size_t i = kept; i < m_spans.size(); ++i) {
        const Span s{startAfter(m_spans[i].start), endAfter(m_spans[i].end)};
        if (s.start >= s.end) continue;
        if (kept > 0 && m_spans[kept - 1].end >= s.start)
            m_spans[kept - 1].end = std::max(m_spans[kept - 1].end, s.end);
        else
            m_spans[kept++] = s;
    }
    m_spans.resize(kept);
    if (m_waiting) m_waitingDrift += std::abs(shift);
    repaint({m_reformatted});
}

QColor ColourHighlighter::colourAt(int position) const {
    const auto span = firstEndingAfter(position);
    if (span == m_spans.end() || span->start > position) return {};
    return m_colour;
}

void ColourHighlighter::highlightBlock(const QString& text) {
    for (const QTextLayout::FormatRange& range : formatsOf(currentBlock(), text))
        setFormat(range.start, range.length, range.format);
}

ColourHighlighter::Spans::const_iterator ColourHighlighter::firstEndingAfter(int position) const {
    return std::partition_point(m_spans.begin(), m_spans.end(), [position](const Span& s) { return s.end <= position; });
}

QList<QTextLayout::FormatRange> ColourHighlighter::formatsOf(const QTextBlock& block, const QString& text) const {
    QList<QTextLayout::FormatRange> formats;
    const int blockStart = block.position();
    const int blockEnd = blockStart + int(text.size());
    QTextCharFormat coloured;
    coloured.setForeground(m_colour);
    for (auto span = firstEndingAfter(blockStart); span != m_spans.end() && span->start < blockEnd; ++span) {
        const int from = std::max(span->start, blockStart);
        const int to = std::min(span->end, blockEnd);
        if (from < to) formats.append({from - blockStart, to - from, coloured});
    }
    QTextCharFormat grey;
    grey.setForeground(kMarkColour);
    for (qsizetype i = text.indexOf(ansitext::kCarriageReturnMark); i >= 0;
         i = text.indexOf(ansitext::kCarriageReturnMark, i + 1))
        formats.append({int(i), 1, grey});
    return formats;
}

void ColourHighlighter::beginEdits() {
    m_waiting = Span{0, 0};
    m_waitingDrift = 0;
}

// The edits may have moved what was asked for by their drift either way, so the blocks
// around it by that much are repainted too.
void ColourHighlighter::endEdits() {
    const Span waiting = *m_waiting;
    m_waiting.reset();
    if (waiting.start < waiting.end)
        repaint({{std::max(waiting.start - m_waitingDrift, 0), waiting.end + m_waitingDrift}});
}

void ColourHighlighter::repaint(const Spans& spans) {
    if (m_waiting) {
        for (const Span& span : spans) {
            if (span.start >= span.end) continue;
            const bool empty = m_waiting->start >= m_waiting->end;
            m_waiting = Span{empty ? span.start : std::min(m_waiting->start, span.start),
                             empty ? span.end : std::max(m_waiting->end, span.end)};
        }
        return;
    }
    QTextDocument* doc = document();
    if (!doc) return;
    const int lastPosition = doc->characterCount() - 1;
    // The formats go straight to the layouts. Marking a run of blocks dirty once, and always
    // more than one block, makes Qt lay them out again when they are next shown; one block
    // alone would be laid out at once, and the scroll bars recomputed, for each.
    QTextBlock runFirst, runLast;
    const auto markRun = [&] {
        if (!runFirst.isValid()) return;
        const QTextBlock after = runLast.next();
        const int from = runFirst.position();
        const int to = after.isValid() ? after.position() + 1 : runLast.position() + runLast.length();
        doc->markContentsDirty(from, to - from);
    };
    for (const Span& span : spans) {
        QTextBlock block = doc->findBlock(std::min(span.start, lastPosition));
        const int lastBlock = doc->findBlock(std::clamp(span.end - 1, span.start, lastPosition)).blockNumber();
        if (runLast.isValid() && block.blockNumber() <= runLast.blockNumber()) block = runLast.next();
        for (; block.isValid() && block.blockNumber() <= lastBlock; block = block.next()) {
            if (!block.layout()->preeditAreaText().isEmpty()) {
                rehighlightBlock(block);  // Qt places the formats around the text being composed
                continue;
            }
            block.layout()->setFormats(formatsOf(block, block.text()));
            if (runLast.isValid() && block.blockNumber() == runLast.blockNumber() + 1) {
                runLast = block;
            } else {
                markRun();
                runFirst = runLast = block;
            }
        }
    }
    markRun();
}
