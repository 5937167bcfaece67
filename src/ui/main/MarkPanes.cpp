/*
 * Shows a `pdb::MarkModel` in two grids, bookmarks and links, where row 0 is the header and entry
 * i sits in data row i + 1 behind an empty column 0. `showAll` rebuilds both grids. `showMoved`
 * follows a text change with its undo record: it drops the rows of removed entries, falls back to
 * a full rebuild if the row counts then disagree with the model, and otherwise rewrites only the
 * number columns the record flags. It also refreshes the text of links the change met, read from
 * the editor. `showBookmark` and `showLink` rewrite one row.
 */
#include "ui/main/MarkPanes.h"

#include "ui/widgets/AnsiText.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

#include <algorithm>

namespace {

template <class Entry>
std::vector<int> removedRows(const std::vector<Entry>& entries) {
    std::vector<int> rows;
    for (const Entry& entry : entries)
        if (entry.removed) rows.push_back(int(entry.index) + 1);
    return rows;
}

// Fills `grid` with `count` rows made by `cellsOf`, keeping the current row where it has
// the same number of rows as before, else leaving none current.
template <class CellsOf>
void refill(Grid& grid, size_t count, CellsOf cellsOf) {
    const int current = grid.Row();
    // Counted before `setRows(1)` clears the data rows; a current row below 1 means no data row
    // was current.
    const bool sameRows = size_t(grid.Rows() - 1) == count;
    grid.setRows(1);
    for (size_t i = 0; i < count; ++i) grid.appendRow(cellsOf(i));
    if (sameRows && current >= 1) grid.setRow(current);
}

}  // namespace

MarkPanes::MarkPanes(Grid& bookmarks, Grid& links, const RichEditor& text)
    : m_bookmarks(bookmarks), m_links(links), m_text(text) {}

void MarkPanes::showBookmarks(const pdb::MarkModel& marks) {
    refill(m_bookmarks, marks.bookmarks().size(), [&](size_t i) {
        const pdb::Bookmark& b = marks.bookmarks()[i];
        // The empty first cell fills column 0.
        return QStringList{QString(), ansitext::toQString(b.caption), QString::number(b.position)};
    });
}

void MarkPanes::showLinks(const pdb::MarkModel& marks) {
    refill(m_links, marks.links().size(), [&](size_t i) { return linkCells(marks.links()[i]); });
}

void MarkPanes::showAppendedLink(const pdb::MarkModel& marks) {
    // Appends a row for the last link only, so the grid must already hold rows for every earlier
    // link.
    if (!marks.links().empty()) m_links.appendRow(linkCells(marks.links().back()));
}

QStringList MarkPanes::linkCells(const pdb::Link& l) const {
    return {QString(),
            ansitext::toQString(m_text.ansiTextAt(l.offset, l.length)),
            QString::number(l.offset),
            QString::number(l.length),
            QString::number(l.targetPosition),
            ansitext::toQString(l.targetDocument)};
}

void MarkPanes::showAll(const pdb::MarkModel& marks) {
    showBookmarks(marks);
    showLinks(marks);
}

void MarkPanes::showMoved(const pdb::MarkModel& marks, const pdb::MarkModel::Undo& undo,
                          const pdb::TextChange& change) {
    m_bookmarks.removeDataRows(removedRows(undo.bookmarks));
    m_links.removeDataRows(removedRows(undo.links));
    // The numbering `row - 1` below needs the grid rows to match the model's entries one for one;
    // when they differ, everything is rebuilt.
    if (size_t(m_bookmarks.Rows() - 1) != marks.bookmarks().size() ||
        size_t(m_links.Rows() - 1) != marks.links().size()) {
        showAll(marks);
        return;
    }
    const auto& bookmarks = marks.bookmarks();
    const auto& links = marks.links();
    if (undo.bookmarksMoved)
        m_bookmarks.setNumbers(BookmarkPosition, [&](int row) { return bookmarks[size_t(row - 1)].position; });
    if (undo.linksMoved) m_links.setNumbers(LinkOffset, [&](int row) { return links[size_t(row - 1)].offset; });
    if (undo.linkMet) m_links.setNumbers(LinkLength, [&](int row) { return links[size_t(row - 1)].length; });
    if (undo.targetsMoved)
        m_links.setNumbers(LinkTargetPosition, [&](int row) { return links[size_t(row - 1)].targetPosition; });
    // The text of a link changes only where a change met it.
    if (!undo.linkMet) return;
    // The changed stretch runs from the change's first position to its last position plus `added`.
    const int64_t firstChanged = change.positionAfter(0);
    const int64_t lastChanged = change.positionAfter(change.positions.size() - 1) + change.added;
    // The test includes the ends, so a link that ends exactly where the change starts, or starts
    // where it ends, still gets its text refreshed.
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].offset <= lastChanged && int64_t(links[i].offset) + links[i].length >= firstChanged)
            showLinkText(marks, i);
}

void MarkPanes::showBookmark(const pdb::MarkModel& marks, size_t index) {
    // An index past the model's entries leaves the grid as it is.
    if (index >= marks.bookmarks().size()) return;
    const pdb::Bookmark& b = marks.bookmarks()[index];
    const int row = int(index) + 1;
    m_bookmarks.setTextMatrix(row, BookmarkCaption, ansitext::toQString(b.caption));
    m_bookmarks.setTextMatrix(row, BookmarkPosition, QString::number(b.position));
}

void MarkPanes::showLink(const pdb::MarkModel& marks, size_t index) {
    if (index >= marks.links().size()) return;
    const pdb::Link& l = marks.links()[index];
    const int row = int(index) + 1;
    showLinkText(marks, index);
    m_links.setTextMatrix(row, LinkOffset, QString::number(l.offset));
    m_links.setTextMatrix(row, LinkLength, QString::number(l.length));
    m_links.setTextMatrix(row, LinkTargetPosition, QString::number(l.targetPosition));
    m_links.setTextMatrix(row, LinkTargetDocument, ansitext::toQString(l.targetDocument));
}

void MarkPanes::showLinkText(const pdb::MarkModel& marks, size_t index) {
    const pdb::Link& l = marks.links()[index];
    const QString text = ansitext::toQString(m_text.ansiTextAt(l.offset, l.length));
    // The cell is written only when its text differs.
    if (m_links.TextMatrix(int(index) + 1, LinkText) != text) m_links.setTextMatrix(int(index) + 1, LinkText, text);
}
