/*
 * Keeps the bookmark and link grids in step with the MarkModel. Row 0 of each grid is its header,
 * so mark i shows in row i + 1. showNumbers gives every number column a function that reads the
 * model for the row asked, so after positions move only numbersChanged is needed. Captions, link
 * text and target names are written as cell text. showMoved updates rows in place after a text
 * change and rebuilds both grids when the row counts no longer match.
 */
#include "forms/main/MarkPanes.h"

#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

#include <algorithm>

namespace {

template <class Entry>
std::vector<int> removedRows(const std::vector<Entry>& entries) {
    std::vector<int> rows;
    // The index is shifted by one past the header: the entry at index 0 removes grid row 1.
    for (const Entry& entry : entries)
        if (entry.removed) rows.push_back(int(entry.index) + 1);
    return rows;
}

// Fills `grid` with `count` rows made by `cellsOf`, keeping the current row where it has
// the same number of rows as before, else leaving none current.
template <class CellsOf>
void refill(Grid& grid, size_t count, CellsOf cellsOf) {
    const int current = grid.Row();
    // Example: with 4 grid rows (3 data rows) and a count of 3, the current row, say 2, is set
    // again; with a count of 4 no row stays current.
    const bool sameRows = size_t(grid.Rows() - 1) == count;
    // Only the header row is left before the rows are appended again.
    grid.setRows(1);
    for (size_t i = 0; i < count; ++i) grid.appendRow(cellsOf(i));
    if (sameRows && current >= 1) grid.setRow(current);
}

// The number `field` gives of mark row - 1 of `marks`; 0 for a row the marks do not have
// (while rows are made anew).
template <class Mark, class Field>
std::function<int(int)> numbersOf(const std::vector<Mark>& marks, Field field) {
    // For the header row, row - 1 wraps to the largest size_t, so the check fails and 0 is shown.
    // The model is captured by reference and read at each call.
    return [&marks, field](int row) { return size_t(row - 1) < marks.size() ? int(marks[size_t(row - 1)].*field) : 0; };
}

}  // namespace

MarkPanes::MarkPanes(Grid& bookmarks, Grid& links, const RichEditor& text, const pdb::MarkModel& marks)
    : m_bookmarks(bookmarks), m_links(links), m_text(text), m_marks(marks) {
    // Bound once here; later changes to the marks show through these functions without binding
    // them again.
    m_bookmarks.showNumbers(BookmarkPosition, numbersOf(marks.bookmarks(), &pdb::Bookmark::position));
    m_links.showNumbers(LinkOffset, numbersOf(marks.links(), &pdb::Link::offset));
    m_links.showNumbers(LinkLength, numbersOf(marks.links(), &pdb::Link::length));
    m_links.showNumbers(LinkTargetPosition, numbersOf(marks.links(), &pdb::Link::targetPosition));
}

void MarkPanes::showBookmarks() {
    refill(m_bookmarks, m_marks.bookmarks().size(), [&](size_t i) {
        // Column 0 stays empty; the position column is drawn by its number function.
        return QStringList{QString(), ansitext::toQString(m_marks.bookmarks()[i].caption)};
    });
}

void MarkPanes::showLinks() {
    refill(m_links, m_marks.links().size(), [&](size_t i) { return linkCells(m_marks.links()[i]); });
}

void MarkPanes::showAppendedLink() {
    // Appends a row only; the caller must already have appended the link to the model.
    if (!m_marks.links().empty()) m_links.appendRow(linkCells(m_marks.links().back()));
}

QStringList MarkPanes::linkCells(const pdb::Link& l) const {
    // Six cells, columns 0 to LinkTargetDocument; column 0 and the number columns stay empty.
    QStringList cells(LinkTargetDocument + 1);
    cells[LinkText] = ansitext::toQString(m_text.ansiTextAt(l.offset, l.length));
    cells[LinkTargetDocument] = ansitext::toQString(l.targetDocument);
    return cells;
}

void MarkPanes::showAll() {
    showBookmarks();
    showLinks();
}

void MarkPanes::showMoved(const pdb::MarkModel::Undo& undo, const pdb::TextChange& change) {
    m_bookmarks.removeDataRows(removedRows(undo.bookmarks));
    m_links.removeDataRows(removedRows(undo.links));
    // The rows of removed marks go first; if the counts still differ, for example because marks
    // were added, both grids are rebuilt.
    if (size_t(m_bookmarks.Rows() - 1) != m_marks.bookmarks().size() ||
        size_t(m_links.Rows() - 1) != m_marks.links().size()) {
        showAll();
        return;
    }
    if (undo.bookmarksMoved) m_bookmarks.numbersChanged();
    if (undo.linksMoved || undo.targetsMoved || undo.linkMet) m_links.numbersChanged();
    // The text of a link changes only where a change met it.
    if (!undo.linkMet) return;
    const auto& links = m_marks.links();
    const int64_t firstChanged = change.positionAfter(0);
    // The stretch runs from the first changed position to the end of the last insertion, both as
    // they stand after the change.
    const int64_t lastChanged = change.positionAfter(change.positions.size() - 1) + change.added;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].offset <= lastChanged && int64_t(links[i].offset) + links[i].length >= firstChanged)
            showLinkText(i);
}

void MarkPanes::showBookmark(size_t index) {
    if (index >= m_marks.bookmarks().size()) return;
    // Row index + 1 because of the header; the number columns are redrawn because they may show
    // other values now.
    m_bookmarks.setTextMatrix(int(index) + 1, BookmarkCaption, ansitext::toQString(m_marks.bookmarks()[index].caption));
    m_bookmarks.numbersChanged();
}

void MarkPanes::showLink(size_t index) {
    if (index >= m_marks.links().size()) return;
    showLinkText(index);
    m_links.setTextMatrix(int(index) + 1, LinkTargetDocument, ansitext::toQString(m_marks.links()[index].targetDocument));
    m_links.numbersChanged();
}

void MarkPanes::showLinkText(size_t index) {
    const pdb::Link& l = m_marks.links()[index];
    const QString text = ansitext::toQString(m_text.ansiTextAt(l.offset, l.length));
    // A cell that already holds the text is not written again.
    if (m_links.TextMatrix(int(index) + 1, LinkText) != text) m_links.setTextMatrix(int(index) + 1, LinkText, text);
}
