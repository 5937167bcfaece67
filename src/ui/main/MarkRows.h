#pragma once
// The bookmark and link rows of the document being edited, taken out of their grids and
// put back, and moved through replacements of its text.

#include <QStringList>

#include <vector>

class Grid;
struct Replacements;

struct MarkRows {
    // Each data row's cells from column 1 on; column 2 holds the position.
    std::vector<QStringList> bookmarks;
    std::vector<QStringList> links;

    bool operator==(const MarkRows& other) const {
        return bookmarks == other.bookmarks && links == other.links;
    }
    bool operator!=(const MarkRows& other) const { return !(*this == other); }
};

MarkRows takeMarkRows(const Grid& bookmarks, const Grid& links);

// Makes the grids hold `rows`. With as many rows as before the cells are rewritten in place,
// so the current row stays current; otherwise the rows are made anew and none is current.
void putMarkRows(Grid& bookmarks, Grid& links, const MarkRows& rows);

// The rows as the replacements leave them: each position moved, a row whose position was
// replaced dropped, the order kept.
MarkRows shiftedMarkRows(const MarkRows& rows, const Replacements& change);
