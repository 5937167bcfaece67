/*
 * Builds tables of contents from bookmarks. contentsEntries orders one document's bookmarks by
 * position, and tableOfContents turns entries into caption lines, each with one link whose offset
 * is counted within the table text. ContentsInsertion computes its table from the marks before the
 * edit; apply then moves what stands at the insertion point behind the table and adds the table's
 * links, keeping the identities it touched so revert can take back exactly that. seriesContents
 * gathers the entries of several files, in the order given, into a separate document.
 */
#include "core/contents.h"

#include <algorithm>

#include "core/ansi.h"
#include "core/link_targets.h"
#include "core/mark_records.h"

namespace pdb {

std::vector<ContentsEntry> contentsEntries(const std::vector<Bookmark>& bookmarks, const std::string& documentName) {
    // stable_sort keeps bookmarks at equal positions in list order: two bookmarks at 100 give
    // their lines in the order they had.
    std::vector<Bookmark> sorted = bookmarks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.position < b.position; });
    std::vector<ContentsEntry> entries;
    for (const Bookmark& b : sorted) entries.push_back({b.caption, documentName, b.position});
    return entries;
}

ContentsText tableOfContents(const std::vector<ContentsEntry>& entries) {
    ContentsText contents;
    for (const ContentsEntry& entry : entries) {
        std::string line = entry.caption;
        for (char& c : line)
            if (ansi::isControlCharacter(ansi::toUnicode(uint8_t(c)))) c = ' ';
        line = ansi::trimBlanks(line);
        if (line.empty()) continue;
        // The link starts at the text length before this line is added and covers the caption
        // without its line feed: "Intro" then "Notes" give links at 0 and 6, each 5 long.
        contents.links.push_back(
            {int32_t(contents.text.size()), int32_t(line.size()), entry.targetPosition, entry.targetDocument});
        contents.text += line + '\n';
    }
    return contents;
}

ContentsInsertion::ContentsInsertion(const MarkModel& marks)
    : m_table(tableOfContents(contentsEntries(marks.bookmarks(), marks.ownName()))) {
    // The blank line is added only to a table with lines, so a document without captions gets
    // nothing inserted.
    if (!m_table.text.empty()) m_table.text += '\n';
    for (size_t i = 0; i < marks.bookmarks().size(); ++i)
        m_bookmarkAt.emplace(marks.bookmarks()[i].position, marks.bookmarkId(i));
}

void ContentsInsertion::apply(MarkModel& marks, int32_t start) {
    const auto length = int32_t(m_table.text.size());
    m_start = start;
    // The records of the previous apply are dropped, so revert takes back only the last apply.
    m_movedBookmarks.clear();
    m_movedTargets.clear();
    m_movedLinks.clear();
    m_addedLinks.clear();
    m_linkOrder = marks.linkOrder();
    for (size_t i = 0; i < marks.bookmarks().size(); ++i) {
        if (marks.bookmarks()[i].position != start) continue;
        // With a 20-byte table put in at 500, a bookmark at 500 moves to 520, onto the text it
        // stood on.
        marks.setBookmarkPosition(i, start + length);
        m_movedBookmarks.push_back(marks.bookmarkId(i));
    }
    for (size_t i = 0; i < marks.links().size(); ++i) {
        const Link link = marks.links()[i];
        if (marks.isOwnTarget(link) && link.targetPosition == start) {
            marks.setLinkTarget(i, start + length, link.targetDocument);
            m_movedTargets.push_back(marks.linkId(i));
        }
        if (link.offset == start && link.length > length) {
            // A link at 500 of length 30 with a 20-byte table becomes offset 520, length 10; a
            // link no longer than the table stays where it is.
            marks.setLinkStretch(i, start + length, link.length - length);
            m_movedLinks.push_back(marks.linkId(i));
        }
    }
    for (Link line : m_table.links) {
        // at() finds every table line's target, since each line came from a bookmark position in
        // m_bookmarkAt; an index past the end means that bookmark is gone, so the line gets no
        // link.
        const size_t bookmark = marks.bookmarkIndex(m_bookmarkAt.at(line.targetPosition));
        if (bookmark >= marks.bookmarks().size()) continue;
        line.offset += start;
        // The target is the bookmark's position now, after the edit and the moves above.
        line.targetPosition = marks.bookmarks()[bookmark].position;
        marks.appendLink(std::move(line));
        m_addedLinks.push_back(marks.linkId(marks.links().size() - 1));
    }
    marks.sortLinks();
}

void ContentsInsertion::revert(MarkModel& marks) const {
    const auto length = int32_t(m_table.text.size());
    for (const MarkModel::Id id : m_addedLinks) marks.removeLink(marks.linkIndex(id));
    for (const MarkModel::Id id : m_movedLinks) {
        const size_t i = marks.linkIndex(id);
        // Undoes the stretch: offset 520, length 10 becomes offset 500, length 30 again.
        if (i < marks.links().size()) marks.setLinkStretch(i, m_start, marks.links()[i].length + length);
    }
    for (const MarkModel::Id id : m_movedTargets) {
        const size_t i = marks.linkIndex(id);
        if (i < marks.links().size()) marks.setLinkTarget(i, m_start, marks.links()[i].targetDocument);
    }
    for (const MarkModel::Id id : m_movedBookmarks) marks.setBookmarkPosition(marks.bookmarkIndex(id), m_start);
    // Puts the links back in the order saved before apply, undoing sortLinks.
    marks.orderLinks(m_linkOrder);
}

Result<Document> seriesContents(const std::vector<std::string>& paths, const std::string& name) {
    std::vector<ContentsEntry> entries;
    for (const std::string& path : paths) {
        Result<DocumentMarks> marks = readDocumentMarks(path);
        // The first file that fails ends the whole series; no partial document is returned.
        if (!marks) return marks.error();
        const PdbHeader& header = marks->layout.header;
        if (!isTextDocument(header))
            return Error{errBadFileName, "The file is not a Palm text document: its type is not \"TEXt\".", path};
        if (namesDocument(header.name, name))
            return Error{errBadFileName,
                         "The document is named \"" + header.name +
                             "\" like the contents document: its links would point into the contents.",
                         path};
        const std::vector<ContentsEntry> own = contentsEntries(marks->bookmarks, header.name);
        entries.insert(entries.end(), own.begin(), own.end());
    }
    ContentsText contents = tableOfContents(entries);
    // The contents document has no bookmarks; its links point into the files by their database
    // names.
    return Document{name, std::move(contents.text), {}, std::move(contents.links)};
}

}  // namespace pdb
