/*
 * Finds a needle between two positions by reading the document's raw text into a TextWindow that
 * starts at 256 characters, or twice the needle when that is larger, and doubles each round up to
 * 2^20 characters. After a round with no accepted hit, the window keeps only the last
 * needle-length-minus-one characters, so a match cut off at the old end is found whole next round.
 * A newline in the needle and a line separator in the text both become U+2029, so either kind of
 * break matches. Whole-word checks read the document itself, because a neighbour may lie outside
 * the window.
 */
#include "ui/widgets/TextSearch.h"

#include "ui/widgets/DocumentText.h"

#include <QTextDocument>

#include <algorithm>

namespace {

constexpr qsizetype kFirstWindow = 256;
constexpr qsizetype kLargestWindow = qsizetype(1) << 20;

bool isWordCharacter(QChar ch) {
    return ch.isLetterOrNumber();
}

bool isWholeWord(const QTextDocument& document, int position, int length) {
    const int textEnd = document.characterCount() - 1;
    if (position > 0 && isWordCharacter(document.characterAt(position - 1))) return false;
    const int after = position + length;
    // textEnd is the position of the closing paragraph separator that characterCount() includes,
    // so a hit that reaches it needs no check of a character after it.
    return after >= textEnd || !isWordCharacter(document.characterAt(after));
}

// The stretch [start, end) of the document's raw text, every separator read as U+2029.
class TextWindow {
public:
    TextWindow(const QTextDocument& document, int from, int limit)
        : m_document(document), m_start(from), m_end(from), m_limit(limit) {}

    const QString& text() const { return m_text; }
    int start() const { return m_start; }
    bool atEnd() const { return m_end >= m_limit; }

    // Reads on until the window holds `size` characters or reaches the limit.
    void growTo(qsizetype size) {
        // qint64 keeps m_start + size from overflowing int. For example, start 100, size 256 and
        // limit 200 give a target of 200.
        const int target = int(std::min<qint64>(m_limit, m_start + size));
        if (target <= m_end) return;
        m_text += rawText(m_document, m_end, target).replace(QChar::LineSeparator, QChar::ParagraphSeparator);
        m_end = target;
    }

    // Drops all but the last `keep` characters.
    void slide(qsizetype keep) {
        const qsizetype drop = std::max<qsizetype>(0, m_text.size() - keep);
        m_text.remove(0, drop);
        m_start += int(drop);
    }

private:
    const QTextDocument& m_document;
    int m_start;
    int m_end;
    const int m_limit;
    QString m_text;
};

}  // namespace

int findInDocument(const QTextDocument& document, const QString& needle, int from, int to, SearchOptions options) {
    if (needle.isEmpty() || from < 0 || to - from < needle.size()) return -1;
    const QString raw = QString(needle).replace(u'\n', QChar::ParagraphSeparator);
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    TextWindow window(document, from, to);
    // Each round reads more than the part of a needle that a slide keeps.
    const qsizetype smallest = std::max(kFirstWindow, 2 * raw.size());
    for (qsizetype size = smallest;; size = std::max(smallest, std::min(size * 2, kLargestWindow))) {
        window.growTo(size);
        // Searching again from i + 1 tries overlapping hits when the whole-word test rejects one.
        for (qsizetype i = window.text().indexOf(raw, 0, cs); i >= 0; i = window.text().indexOf(raw, i + 1, cs)) {
            const int hit = window.start() + int(i);
            if (!options.wholeWord || isWholeWord(document, hit, int(raw.size()))) return hit;
        }
        if (window.atEnd()) return -1;
        // For example, a 5-character needle keeps 4, which is enough for any hit that began before
        // the old end but was cut by it.
        window.slide(raw.size() - 1);
    }
}
