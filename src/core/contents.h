#pragma once
// Tables of contents: lines of bookmark captions, each line a link to its bookmark.

#include <string>
#include <vector>

#include "core/document.h"
#include "core/error.h"

namespace pdb {

// One line of a table of contents: the caption shown and where its link goes.
struct ContentsEntry {
    std::string caption;            // ANSI
    std::string targetDocument;     // database name
    int32_t targetPosition = 0;
};

// The lines of a table of contents and their links.
struct ContentsText {
    std::string text;               // one line per entry, each ending with a line feed
    std::vector<Link> links;        // one per line, over its caption; offsets from the
                                    // start of `text`
};

// The entries for the bookmarks of one document named `documentName`, by position (in
// list order where positions are equal).
std::vector<ContentsEntry> contentsEntries(const std::vector<Bookmark>& bookmarks, const std::string& documentName);

// The table for `entries`, in their order. A caption's control characters are shown as
// blanks; an entry whose caption is empty or blank has no line, since no text would
// carry its link.
//
// To put a table into a document's own text at a caret, insert `text` there (its
// bookmarks move with that edit), then add each link with the caret added to its offset
// and its target moved to where its bookmark went.
ContentsText tableOfContents(const std::vector<ContentsEntry>& entries);

// A contents document named `name` for the series whose files are `paths`, in series
// order: a line for every bookmark of every file, the files in the order given, each
// file's bookmarks by position. Reads only the headers and the records after the text
// of the files. Fails on a file that cannot be read, that is no Palm text document, or
// whose database name is `name` (its links would point into the contents document
// itself, not the file): errBadFileName then.
Result<Document> seriesContents(const std::vector<std::string>& paths, const std::string& name);

}  // namespace pdb
