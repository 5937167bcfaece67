#pragma once
// Whether a data row of a grid shows the row marker, read as the view reads it: the
// picture the grid's model gives for the row's selector cell.

#include <QPixmap>

#include <vector>

#include "toolkit/Grid.h"

inline bool showsMarker(const Grid& grid, int row) {
    if (row < 1 || row >= grid.Rows()) return false;
    const QVariant picture = grid.model()->index(row - 1, 0).data(Qt::DecorationRole);
    return !picture.isNull() && qvariant_cast<QPixmap>(picture).toImage() == Grid::markerPicture().toImage();
}

// The data rows that show the row marker.
inline std::vector<int> markedRows(const Grid& grid) {
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        if (showsMarker(grid, r)) rows.push_back(r);
    return rows;
}
