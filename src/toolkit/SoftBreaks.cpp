/*
 * Keeps the editor positions of the soft breaks in `m_at`, ascending. `place` builds the list
 * while it copies a text and puts a "\n" at each break. `edit` keeps the list in step with later
 * changes of the editor's document. `before`, `isSoftBreak` and `toEditor` answer by binary search
 * over it, and `withoutBreaks` drops the breaks again from a stretch of raw editor text. `place`
 * sets up the list for a whole text; `edit` then relies on it staying sorted.
 */
#include "toolkit/SoftBreaks.h"

#include "toolkit/AnsiText.h"

#include <algorithm>

void SoftBreaks::place(QString& editorText, int runLength) {
    m_at.clear();
    QString placed;
    // Leaves room for about one run break per `runLength` characters plus a little slack; it is
    // only a size hint, so further breaks after lone carriage returns just grow the string.
    placed.reserve(editorText.size() + editorText.size() / qsizetype(runLength) + 16);
    qsizetype runStart = 0;  // in `placed`: where the current run without a break began
    qsizetype lastBlank = -1;
    // A break inserted a little before the end of `placed` moves only what follows it.
    const auto breakAt = [&](qsizetype at) {
        placed.insert(at, QChar(u'\n'));
        m_at.push_back(int(at));
        runStart = at + 1;
        lastBlank = -1;
    };
    for (qsizetype i = 0; i < editorText.size(); ++i) {
        const QChar ch = editorText[i];
        placed.append(ch);
        // No break goes before a line feed, which ends the line anyway, nor after the text's last
        // character, where it would only add an empty block.
        const bool lineFeedNext = i + 1 < editorText.size() && editorText[i + 1] == u'\n';
        const bool last = i + 1 == editorText.size();
        if (ch == u'\n') {
            runStart = placed.size();
            lastBlank = -1;
        } else if (ch == QChar(ansitext::kCarriageReturnMark)) {
            if (!lineFeedNext && !last) breakAt(placed.size());
        } else if (ch == u' ' || ch == u'\t') {
            lastBlank = placed.size();
        }
        // `lastBlank` is the position just after the blank. With runLength 1000, a run starting at
        // 0 and a blank at 699, `lastBlank` is 700 > 500, so the break goes at 700 and the next
        // run already holds 300 characters. With the blank at 299 the run breaks at its end
        // instead.
        if (placed.size() - runStart >= runLength && !lineFeedNext && !last)
            breakAt(lastBlank > runStart + runLength / 2 ? lastBlank : placed.size());
    }
    editorText = std::move(placed);
}

int SoftBreaks::before(int editorPosition) const {
    return int(std::lower_bound(m_at.begin(), m_at.end(), editorPosition) - m_at.begin());
}

bool SoftBreaks::isSoftBreak(int editorPosition) const {
    return std::binary_search(m_at.begin(), m_at.end(), editorPosition);
}

int SoftBreaks::toEditor(int textPosition) const {
    // Break k (from 0) stands before text position m_at[k] - k.
    size_t lo = 0, hi = m_at.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        // `m_at[mid] - mid` is the text position before which break `mid` stands, so `lo` ends as
        // the count of breaks at or before `textPosition`. With `m_at` {5, 11}, text position 10
        // gives lo 2 and editor position 12, just after the break at 11.
        if (m_at[mid] - int(mid) <= textPosition)
            lo = mid + 1;
        else
            hi = mid;
    }
    return textPosition + int(lo);
}

void SoftBreaks::edit(int position, int removed, int added, const std::vector<int>& addedBreaks) {
    const auto first = std::lower_bound(m_at.begin(), m_at.end(), position);
    const auto last = std::lower_bound(first, m_at.end(), position + removed);
    // The shift runs before the erase, which would invalidate `last`. Example: breaks {3, 8, 20},
    // position 5, removed 4, added 1: 8 lies in [5, 9) and goes, and 20 becomes 17. `addedBreaks`
    // must fall inside the added stretch to keep the list ascending.
    for (auto it = last; it != m_at.end(); ++it) *it += added - removed;
    const auto at = m_at.erase(first, last);
    m_at.insert(at, addedBreaks.begin(), addedBreaks.end());
}

QString SoftBreaks::withoutBreaks(QStringView raw, int from) const {
    const auto first = std::lower_bound(m_at.begin(), m_at.end(), from);
    const auto last = std::lower_bound(first, m_at.end(), from + int(raw.size()));
    if (first == last) return raw.toString();
    QString text;
    text.reserve(raw.size());
    int copied = from;
    for (auto it = first; it != last; ++it) {
        // Breaks minus `from` index into `raw`; each piece ends just before a break, and `copied`
        // then skips the break's one character.
        text.append(raw.mid(copied - from, *it - copied));
        copied = *it + 1;
    }
    text.append(raw.mid(copied - from));
    return text;
}
