#pragma once
// Plain string search in a QTextDocument without laying out any block: the text is read
// block by block into a window that grows as the search goes on, so finding the next
// hit costs about the distance to it, not the length of the document.

#include <QString>

class QTextDocument;

struct SearchOptions {
    bool wholeWord = false;  // the characters before and after the hit are no letter or digit
    bool matchCase = false;  // without it, letter case is ignored
};

// The position of the first occurrence of `needle` in the document's text that starts
// at or after `from` and ends at or before `to`, or -1. Block and line separators read
// as "\n". An empty needle is never found.
int findInDocument(const QTextDocument& document, const QString& needle, int from, int to, SearchOptions options);
