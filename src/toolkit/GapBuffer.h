#pragma once
// A text kept with a gap at the place of the last edit, so that a run of edits near one
// place (typing) costs only what it changes, however long the text: only moving the gap
// to another place copies, and only the characters between the two places.

#include <QString>

#include <algorithm>
#include <vector>

class GapBuffer {
public:
    // Takes `text` with the gap behind it, in one allocation.
    void assign(QStringView text) {
        const size_t length = size_t(text.size());
        std::vector<char16_t> chars;
        chars.reserve(length + spareFor(0, length));
        chars.assign(text.utf16(), text.utf16() + length);
        chars.resize(chars.capacity(), u'\0');
        m_chars.swap(chars);
        m_gapStart = length;
        m_gapEnd = m_chars.size();
    }

    // The text before the gap and the text behind it.
    QStringView front() const { return QStringView(m_chars.data(), qsizetype(m_gapStart)); }
    QStringView back() const {
        return QStringView(m_chars.data() + m_gapEnd, qsizetype(m_chars.size() - m_gapEnd));
    }

    int size() const { return int(m_chars.size() - gapLength()); }
    char16_t at(int index) const {
        return m_chars[size_t(index) < m_gapStart ? size_t(index) : size_t(index) + gapLength()];
    }

    QString mid(int position, int length) const {
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i) text[i] = QChar(at(position + i));
        return text;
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
    static size_t spareFor(size_t needed, size_t length) { return needed + length / 16 + 256; }
    void widenGap(size_t needed) {
        const size_t extra = spareFor(needed, m_chars.size());
        m_chars.insert(m_chars.begin() + ptrdiff_t(m_gapEnd), extra, u'\0');
        m_gapEnd += extra;
    }

    std::vector<char16_t> m_chars;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
};
