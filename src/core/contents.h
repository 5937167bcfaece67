#pragma once
// Tables of contents: lines of bookmark captions, each line a link to its bookmark.

#include <map>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/error.h"
#include "core/mark_model.h"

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
ContentsText tableOfContents(const std::vector<ContentsEntry>& entries);

// A table of a document's own bookmarks put into its text at the caret, as a command on
// its marks that can be undone and redone:
//
//     ContentsInsertion table(marks);   // the marks before the text goes in
//     put table.text() in at `start`, in place of the selection, moving the marks by the edit;
//     table.apply(marks, start);
//     ... table.revert(marks) to undo, before the edit is undone; apply again to redo, after.
//
// The table belongs before the text at the caret: what stands at the caret once the text
// is in (bookmarks, the targets of links into this document, a link that starts there and
// goes on past the table) moves behind the table, onto the text it stood on. Each line
// then links to where its bookmark stands; a line whose bookmark went with a replaced
// selection gets no link. The links are sorted by offset, the table's among them; revert
// puts them back in their order before.
class ContentsInsertion {
public:
    explicit ContentsInsertion(const MarkModel& marks);
    // The lines of the table, then a blank line that parts them from the text after them;
    // empty when no bookmark has a caption to show.
    const std::string& text() const { return m_table.text; }
    void apply(MarkModel& marks, int32_t start);
    // Takes back what the last apply did to the marks it found by their identity; those
    // removed since are passed over.
    void revert(MarkModel& marks) const;

private:
    ContentsText m_table;
    // The first bookmark at each position, before the text went in: a line's target.
    std::map<int32_t, MarkModel::Id> m_bookmarkAt;
    int32_t m_start = 0;
    std::vector<MarkModel::Id> m_movedBookmarks, m_movedTargets, m_movedLinks, m_addedLinks;
    std::vector<MarkModel::Id> m_linkOrder;     // before the last apply
};

// A contents document named `name` for the series whose files are `paths`, in series
// order: a line for every bookmark of every file, the files in the order given, each
// file's bookmarks by position. Reads only the headers and the records after the text
// of the files. Fails on a file that cannot be read, that is no Palm text document, or
// whose database name is `name` (its links would point into the contents document
// itself, not the file): errBadFileName then.
Result<Document> seriesContents(const std::vector<std::string>& paths, const std::string& name);

}  // namespace pdb
