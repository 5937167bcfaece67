#pragma once
// The grid of the forms on QTableWidget, counted the way the forms count: row 0 is the
// header row (Qt's horizontal header) and the data rows are 1 to Rows() - 1; column 0 is
// the narrow selector column that shows the row marker. Moving the current cell, from
// code or by the user, raises cellLeave and cellEnter at once, inside the call.

#include <QTableWidget>

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int Rows() const;                  // header row included
    void setRows(int rows);            // 1 removes every data row
    int Cols() const;
    void setCols(int cols);

    int Row() const { return m_row; }  // 0: nothing current
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cell's text as a signed 32-bit number: its leading decimal number, 0 when none.
    int NumberMatrix(int row, int col) const;

    // Appends a data row from tab-separated fields filling columns 0, 1, 2, ...
    void AddItem(const QString& tabSeparated);
    void RemoveItem(int row);

    // Sorts the data rows ascending by `col`: as signed numbers, or as case-sensitive strings.
    void SortNumeric(int col);
    void SortString(int col);

    // Widths in twips; width 0 hides a column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twipsWidth);
    int WidthTwips() const;
    void setColAlignmentLeftTop(int col);

    // True when the whole row lies inside the visible area.
    bool RowIsVisible(int row) const;
    // True when the grid has data rows and not both row 1 and the last row are in view.
    bool NeedsScroll() const;

    // The row marker (a blue right-pointing triangle) in column 0 of `row`, or cleared.
    void setMarker(int row, bool shown);
    bool hasMarker(int row) const;

    // Geometry of a cell in twips relative to the grid, for in-place editors.
    QRect cellRectTwips(int row, int col) const;

signals:
    void cellEnter();
    void cellLeave();
    void gridClicked();
    void rightButtonDown(const QPoint& globalPos);
    void scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void moveCurrent(int row, int col);
    void syncFromView(int row, int col);

    int m_row = 0;
    int m_col = 0;
    bool m_moving = false;
};
