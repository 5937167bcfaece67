#pragma once
// A text kept with a gap at the place of the last edit, so that a run of edits near one
// place (typing) costs only what it changes, however long the text: only moving the gap
// to another place copies, and only the characters between the two places.

#include <QString>

#include <algorithm>
#include <vector>

class GapBuffer {
public:
    void assign(QStringView text) {
        m_chars.assign(text.utf16(), text.utf16() + text.size());
        m_gapStart = m_gapEnd = m_chars.size();
        widenGap(0);
    }

    int size() const { return int(m_chars.size() - gapLength()); }
    char16_t at(int index) const {
        return m_chars[size_t(index) < m_gapStart ? size_t(index) : size_t(index) + gapLength()];
    }

    bool equals(QStringView text) const {
        const char16_t* chars = text.utf16();
        return size() == text.size() && std::equal(m_chars.begin(), m_chars.begin() + ptrdiff_t(m_gapStart), chars) &&
               std::equal(m_chars.begin() + ptrdiff_t(m_gapEnd), m_chars.end(), chars + m_gapStart);
    }

    // Replaces the `removed` characters at `position` with the `added` of `text`.
    void replace(int position, int removed, const char16_t* text, int added) {
        moveGap(size_t(position));
        m_gapEnd += size_t(removed);
        if (gapLength() < size_t(added)) widenGap(size_t(added));
        std::copy_n(text, added, m_chars.begin() + ptrdiff_t(m_gapStart));
        m_gapStart += size_t(added);
    }

private:
    size_t gapLength() const { return m_gapEnd - m_gapStart; }

    void moveGap(size_t position) {
        const auto chars = m_chars.begin();
        if (position < m_gapStart)
            std::copy_backward(chars + ptrdiff_t(position), chars + ptrdiff_t(m_gapStart), chars + ptrdiff_t(m_gapEnd));
        else
            std::copy(chars + ptrdiff_t(m_gapEnd), chars + ptrdiff_t(m_gapEnd + position - m_gapStart),
                      chars + ptrdiff_t(m_gapStart));
        m_gapEnd = position + gapLength();
        m_gapStart = position;
    }

    // Room for `needed` characters and some to spare, so that widening stays rare.
    void widenGap(size_t needed) {
        const size_t extra = needed + m_chars.size() / 16 + 256;
        m_chars.insert(m_chars.begin() + ptrdiff_t(m_gapEnd), extra, u'\0');
        m_gapEnd += extra;
    }

    std::vector<char16_t> m_chars;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
};
