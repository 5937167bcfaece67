#pragma once
// The grid of the forms on QTableWidget, counted the way the forms count: row 0 is the
// header row (Qt's horizontal header) and the data rows are 1 to Rows() - 1; column 0 is
// the narrow selector column that shows the row marker. Cells are not editable; the
// current row is shown selected as a whole.
//
// Current cell. Row() 0 means that no data row is current. Moving the current cell, by
// setRow/setCol or by the user (mouse press on a cell, keys), raises cellLeave while
// Row()/Col() still name the old cell and then cellEnter with the new one, once each,
// inside the call that moved it; setting the cell that is already current raises nothing.
// setRow keeps the column as it stands once cellLeave has run, and setCol the row, so
// that a cellLeave handler that moves the column (the marker handlers do) is respected.
// Structural changes raise no cell events: adding rows and sorting keep the current data
// row current (its number may change); removing the current row leaves no row current.
// Taking the keyboard focus moves no cell (Qt would make the first cell current).
//
// Rows are one line of the grid's font tall, as in a list view, and every cell's text is
// left-aligned and vertically centred.

#include <QHash>
#include <QPixmap>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <vector>


class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int Rows() const;                  // header row included
    void setRows(int rows);            // 1 removes every data row
    int Cols() const;
    void setCols(int cols);

    int Row() const { return m_row; }  // 0: nothing current
    void setRow(int row);              // out of range: ignored
    int Col() const { return m_col; }
    void setCol(int col);              // out of range: ignored

    // Row 0 is the header text of the column. Cells outside the grid read as "".
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cell's text as a signed 32-bit number: its leading decimal number, 0 when none.
    int NumberMatrix(int row, int col) const;

    // Appends a data row from tab-separated fields filling columns 0, 1, 2, ...; fields
    // beyond the last column are dropped.
    void AddItem(const QString& tabSeparated);
    // The same from the fields themselves, which may then hold tabs.
    void appendRow(const QStringList& fields);
    void RemoveItem(int row);

    // Makes `col` show, in each data row, the number numberOf(row) answers when it is
    // painted or read (TextMatrix, NumberMatrix): a view of numbers kept elsewhere, so that
    // a change of them costs no cell, only a call of numbersChanged. Its cells hold nothing;
    // the rows must not be sorted by it.
    void showNumbers(int col, std::function<int(int row)> numberOf);
    // The numbers shown changed.
    void numbersChanged();
    // Removes the data rows `rows` (ascending), as RemoveItem removes one.
    void removeDataRows(const std::vector<int>& rows);

    // Sorts the data rows ascending by `col`, keeping the order of equal keys: as signed
    // numbers (NumberMatrix), or as document names (pdb::documentNameLess: case-sensitive
    // 1252 byte order, the letters of a series as the series runs).
    void SortNumeric(int col);
    void SortString(int col);

    // Widths in twips, shown in whole pixels. A column reads back the width it was given
    // while it keeps that width; a width the user dragged reads as its pixels in twips.
    // A width under half a pixel hides the column, which then reads as 0.
    int ColWidth(int col) const;
    void setColWidth(int col, int twipsWidth);
    int WidthTwips() const;
    // Makes the last column take the rest of the grid's width on every resize, and as the
    // scroll bar comes and goes; a width given to that column then counts for nothing.
    void fillWithLastColumn();

    // True when the whole row lies inside the visible area; the header row always does.
    bool RowIsVisible(int row) const;
    // Scrolls the least that brings the whole of `row` into view.
    void scrollToRow(int row);
    // True when the grid has data rows and not both row 1 and the last row are in view.
    bool NeedsScroll() const;
    // The twips a caption column leaves of the grid's width: room for the selector column,
    // and for the scroll bar when the rows do not all fit.
    int CaptionRoom() const { return NeedsScroll() ? 700 : 400; }

    // The row marker (a blue right-pointing triangle) in column 0 of `row`, or cleared.
    void setMarker(int row, bool shown);
    // The marker: 5 by 9 pixels, a blue triangle pointing right on white.
    static QPixmap markerPicture();

    // Geometry of a cell in twips relative to the grid, for in-place editors.
    QRect cellRectTwips(int row, int col) const;

signals:
    void cellEnter();
    void cellLeave();
    // A left click on a cell, raised on release, after the press moved the current cell.
    void gridClicked();
    // A right-button press anywhere on the cells; it does not move the current cell.
    void rightButtonDown(const QPoint& globalPos);
    // The cells scrolled, vertically or horizontally.
    void scrolled();
    // The grid took the keyboard focus from another control of its window; not raised
    // when the window itself becomes active or a popup menu closes.
    void focusGained();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kKeep = -1;
    // Moves the current cell with the events; kKeep leaves that coordinate as it stands
    // once cellLeave has run.
    void moveCurrent(int row, int col);
    // Makes Qt's current index and selection show Row() and Col(), without events.
    void showCurrent();
    bool isDataCell(int row, int col) const;
    bool isBound(int col) const;
    QTableWidgetItem* cell(int row, int col) const;
    QTableWidgetItem* ensureCell(int row, int col);
    static QTableWidgetItem* newCell();
    // Removes `count` data rows from `row` on, as RemoveItem removes one.
    void removeRows(int row, int count);
    void fitRowsToFont();
    template <typename Key, typename Less = std::less<Key>>
    void sortBy(const std::vector<Key>& keys, Less less = {});

    int m_row = 0;
    int m_col = 0;
    bool m_moving = false;
    bool m_leftPressOnCell = false;
    QHash<int, int> m_twipsWidths;  // as given to setColWidth
    std::vector<std::function<int(int)>> m_boundNumbers;  // by column; empty for the others
};

// Gives the caption column (1) the grid's width less the room CaptionRoom leaves.
void fitCaptionColumn(Grid* grid);
