/*
 * Copies the data rows of the bookmark and link grids into `MarkRows` without column 0, and writes
 * them back. It also moves their positions through a `Replacements`. Because column 0 is left out,
 * the cells sit one place lower than the grid columns, so the position in grid column 2 is list
 * index 1.
 */
#include "ui/main/MarkRows.h"

#include "ui/widgets/Grid.h"
#include "ui/widgets/LeadingNumber.h"
#include "ui/widgets/Replacements.h"

namespace {

constexpr int kPositionColumn = 2;

std::vector<QStringList> rowsOf(const Grid& grid) {
    std::vector<QStringList> rows;
    rows.reserve(size_t(grid.Rows() - 1));
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid.Cols(); ++c) cells << grid.TextMatrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

void putRows(Grid& grid, const std::vector<QStringList>& rows) {
    // With an equal row count, only cells whose text differs are rewritten, which keeps the grid's
    // current row.
    if (size_t(grid.Rows() - 1) == rows.size()) {
        for (int r = 1; r < grid.Rows(); ++r) {
            const QStringList& cells = rows[size_t(r - 1)];
            for (int c = 1; c <= cells.size(); ++c)
                if (grid.TextMatrix(r, c) != cells[c - 1]) grid.setTextMatrix(r, c, cells[c - 1]);
        }
        return;
    }
    grid.setRows(1);
    // The empty string restores column 0 in front of the stored cells.
    for (const QStringList& cells : rows) grid.appendRow(QStringList{QString()} + cells);
}

std::vector<QStringList> shiftedRows(const std::vector<QStringList>& rows, const Replacements& change) {
    std::vector<QStringList> kept;
    kept.reserve(rows.size());
    for (const QStringList& cells : rows) {
        const int index = kPositionColumn - 1;
        const std::optional<int> moved = change.shifted(leadingNumber(cells.value(index)));
        // A row whose position the change gives no new place for is dropped.
        if (!moved) continue;
        kept.push_back(cells);
        // Only a position that actually moved is rewritten, so an unmoved cell keeps its text
        // exactly as it was.
        if (*moved != leadingNumber(cells.value(index))) kept.back()[index] = QString::number(*moved);
    }
    return kept;
}

}  // namespace

MarkRows takeMarkRows(const Grid& bookmarks, const Grid& links) {
    return {rowsOf(bookmarks), rowsOf(links)};
}

void putMarkRows(Grid& bookmarks, Grid& links, const MarkRows& rows) {
    putRows(bookmarks, rows.bookmarks);
    putRows(links, rows.links);
}

MarkRows shiftedMarkRows(const MarkRows& rows, const Replacements& change) {
    return {shiftedRows(rows.bookmarks, change), shiftedRows(rows.links, change)};
}
