#pragma once
// Plain string search in a QTextDocument without laying out any block: the text is read
// block by block into a window that grows as the search goes on, so finding the next
// hit costs about the distance to it, not the length of the document.

#include <QString>

#include <vector>

class QTextDocument;

struct SearchOptions {
    bool wholeWord = false;  // the characters before and after the hit are no letter or digit
    bool matchCase = false;  // without it, letter case is ignored
};

// The position of the first occurrence of `needle` in the document's text that starts
// at or after `from` and ends at or before `to`, or -1. Block and line separators read
// as "\n". An empty needle is never found.
int findInDocument(const QTextDocument& document, const QString& needle, int from, int to, SearchOptions options);

// The same in `text`, the editor's raw text or with its separators as "\n".
int findInText(const QString& text, const QString& needle, int from, int to, SearchOptions options);

// The occurrences of `needle` in `text` that replacing one after another by `replacement`
// reaches: the search starts at the beginning of the text and, after each replacement,
// right behind the text put in, so occurrences never overlap; whether an occurrence is a
// whole word is judged in the text as the earlier replacements left it (one right behind
// a replaced occurrence has the replacement's last character before it). Positions are
// those of `text`, in ascending order. Separators as in findInDocument, in `text` as in
// `needle`. An empty needle has no occurrences.
std::vector<int> occurrencesToReplace(const QString& text, const QString& needle, const QString& replacement,
                                      SearchOptions options);
