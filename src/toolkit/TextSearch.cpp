#include "toolkit/TextSearch.h"

#include "toolkit/DocumentText.h"

#include <QTextDocument>

#include <algorithm>

namespace {

constexpr qsizetype kFirstWindow = 256;
constexpr qsizetype kLargestWindow = qsizetype(1) << 20;

bool isWordCharacter(QChar ch) {
    return ch.isLetterOrNumber();
}

// `before` and `after` are the characters either side of a hit; a null QChar where the
// text begins or ends.
bool standsAlone(QChar before, QChar after) {
    return !isWordCharacter(before) && !isWordCharacter(after);
}

bool isWholeWord(const QTextDocument& document, int position, int length) {
    const int textEnd = document.characterCount() - 1;
    const int after = position + length;
    return standsAlone(position > 0 ? document.characterAt(position - 1) : QChar(),
                       after < textEnd ? document.characterAt(after) : QChar());
}

// Line separators read as paragraph separators, and a needle's "\n" as one.
QString searchForm(QString text) {
    return text.replace(QChar::LineSeparator, QChar::ParagraphSeparator).replace(u'\n', QChar::ParagraphSeparator);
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
    const QString raw = searchForm(needle);
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    TextWindow window(document, from, to);
    // Each round reads more than the part of a needle that a slide keeps.
    const qsizetype smallest = std::max(kFirstWindow, 2 * raw.size());
    for (qsizetype size = smallest;; size = std::max(smallest, std::min(size * 2, kLargestWindow))) {
        window.growTo(size);
        for (qsizetype i = window.text().indexOf(raw, 0, cs); i >= 0; i = window.text().indexOf(raw, i + 1, cs)) {
            const int hit = window.start() + int(i);
            if (!options.wholeWord || isWholeWord(document, hit, int(raw.size()))) return hit;
        }
        if (window.atEnd()) return -1;
        window.slide(raw.size() - 1);
    }
}

int findInText(const QString& text, const QString& needle, int from, int to, SearchOptions options) {
    if (needle.isEmpty() || from < 0 || to - from < needle.size()) return -1;
    const QString haystack = searchForm(text);
    const QString raw = searchForm(needle);
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = haystack.indexOf(raw, from, cs); i >= 0 && i + raw.size() <= to;
         i = haystack.indexOf(raw, i + 1, cs)) {
        const qsizetype after = i + raw.size();
        if (!options.wholeWord ||
            standsAlone(i > 0 ? haystack[i - 1] : QChar(), after < haystack.size() ? haystack[after] : QChar()))
            return int(i);
    }
    return -1;
}

std::vector<int> occurrencesToReplace(const QString& text, const QString& needle, const QString& replacement,
                                      SearchOptions options) {
    std::vector<int> found;
    if (needle.isEmpty()) return found;
    const QString haystack = searchForm(text);
    const QString raw = searchForm(needle);
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype searchFrom = 0;   // behind the last replacement
    QChar beforeSearchFrom;     // the character before it in the text as replaced so far
    qsizetype i = haystack.indexOf(raw, 0, cs);
    while (i >= 0) {
        const QChar before = i > searchFrom ? haystack[i - 1] : beforeSearchFrom;
        const qsizetype after = i + raw.size();
        if (options.wholeWord && !standsAlone(before, after < haystack.size() ? haystack[after] : QChar())) {
            i = haystack.indexOf(raw, i + 1, cs);
            continue;
        }
        found.push_back(int(i));
        beforeSearchFrom = replacement.isEmpty() ? before : replacement.back();
        searchFrom = after;
        i = haystack.indexOf(raw, searchFrom, cs);
    }
    return found;
}
