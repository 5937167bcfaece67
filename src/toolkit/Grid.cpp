/*
 * Wraps a QTableWidget as a grid whose row 0 is the header and whose data rows start at 1. The
 * grid keeps its own current cell in m_row and m_col. Every user-visible move goes through
 * moveCurrent, which emits cellLeave and cellEnter around the change. showCurrent mirrors the cell
 * into Qt with m_moving set, so the currentCellChanged handler ignores the echo. Columns bound by
 * showNumbers compute each row's number when painted or read, with nothing stored. Sorting moves
 * the row items into a stable key order and keeps the current row with its item.
 */
#include "toolkit/Grid.h"

#include "toolkit/AnsiText.h"
#include "toolkit/QtStrings.h"
#include "core/name_order.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>
#include <utility>

// Paints the cells of a column bound to numbers (Grid::showNumbers) with the number of
// their row, as they are painted: nothing is kept in the cells.
class BoundNumberDelegate : public QStyledItemDelegate {
public:
    BoundNumberDelegate(Grid* grid, std::function<int(int)> numberOf)
        : QStyledItemDelegate(grid), m_numberOf(std::move(numberOf)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Qt rows are 0-based, hence +1. The number is computed at each paint, so numbersChanged
        // only has to update the viewport.
        option->text = QString::number(m_numberOf(index.row() + 1));
    }

private:
    std::function<int(int)> m_numberOf;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    fitRowsToFont();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // Qt moves its current cell for the user (mouse, keys), and also when rows go or the
    // grid takes the focus; those and our own moves run with m_moving set.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Qt's row is one below the grid's; a column of -1 keeps m_col.
        if (!m_moving) moveCurrent(row + 1, col < 0 ? kKeep : col);
    });
    // A right press on the header row counts as one over the grid.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit rightButtonDown(horizontalHeader()->mapToGlobal(pos)); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

int Grid::Rows() const {
    // Qt holds only the data rows, so an empty table still has 1 row, the header.
    return rowCount() + 1;
}

void Grid::setRows(int rows) {
    if (rows < 1) return;
    QScopedValueRollback<bool> quiet(m_moving, true);
    setRowCount(rows - 1);
    // A current row past the new count falls back to 0, which shows as no current cell. For
    // example, setRows(3) with m_row 5 gives m_row 0.
    if (m_row >= rows) m_row = 0;
    showCurrent();
}

int Grid::Cols() const {
    return columnCount();
}

void Grid::setCols(int cols) {
    if (cols < 1) return;
    QScopedValueRollback<bool> quiet(m_moving, true);
    setColumnCount(cols);
    // Kept the same size as the columns, so isBound and showNumbers can index it by column.
    m_boundNumbers.resize(size_t(cols));
    for (int col = 0; col < cols; ++col)
        if (!horizontalHeaderItem(col)) setHorizontalHeaderItem(col, new QTableWidgetItem);
    m_col = std::min(m_col, cols - 1);
    showCurrent();
}

void Grid::setRow(int row) {
    if (row >= 0 && row < Rows()) moveCurrent(row, kKeep);
}

void Grid::setCol(int col) {
    if (col >= 0 && col < Cols()) moveCurrent(kKeep, col);
}

void Grid::moveCurrent(int row, int col) {
    // Nothing is emitted when neither part changes. An out-of-range part stays as it was, yet
    // leave and enter are still emitted.
    if ((row == kKeep || row == m_row) && (col == kKeep || col == m_col)) return;
    emit cellLeave();
    if (row != kKeep && row < Rows()) m_row = row;
    if (col != kKeep && col < Cols()) m_col = col;
    showCurrent();
    emit cellEnter();
}

void Grid::showCurrent() {
    QScopedValueRollback<bool> quiet(m_moving, true);
    if (m_row == 0 || m_col >= Cols())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    else
        setCurrentCell(m_row - 1, m_col);
}

QString Grid::TextMatrix(int row, int col) const {
    // A bound column answers from its function, so text stored in its cells is never read.
    if (row >= 1 && isBound(col) && isDataCell(row, col)) return QString::number(m_boundNumbers[size_t(col)](row));
    const QTableWidgetItem* item = row == 0 ? horizontalHeaderItem(col) : cell(row, col);
    return item ? item->text() : QString();
}

void Grid::setTextMatrix(int row, int col, const QString& text) {
    if (row == 0 && col >= 0 && col < Cols())
        horizontalHeaderItem(col)->setText(text);
    else if (isDataCell(row, col))
        ensureCell(row, col)->setText(text);
}

int Grid::NumberMatrix(int row, int col) const {
    if (isBound(col) && isDataCell(row, col)) return m_boundNumbers[size_t(col)](row);
    return leadingNumber(TextMatrix(row, col));
}

void Grid::AddItem(const QString& tabSeparated) { appendRow(tabSeparated.split(u'\t')); }

// Each cell gets its text before it enters the grid, so that no change is reported for it.
void Grid::appendRow(const QStringList& fields) {
    const int row = rowCount();
    insertRow(row);
    for (int col = 0; col < Cols(); ++col) {
        QTableWidgetItem* created = newCell();
        // Fields past the column count are dropped, and missing ones are left empty.
        created->setText(col < fields.size() ? fields[col] : QString());
        setItem(row, col, created);
    }
}

void Grid::RemoveItem(int row) {
    if (row >= 1 && row < Rows()) removeRows(row, 1);
}

void Grid::removeRows(int row, int count) {
    QScopedValueRollback<bool> quiet(m_moving, true);
    model()->removeRows(row - 1, count);
    // A current row inside the removed run falls back to 0, and one behind it moves up. Removing
    // rows 2 to 3 with m_row 5 gives 3.
    if (m_row >= row && m_row < row + count)
        m_row = 0;
    else if (m_row >= row + count)
        m_row -= count;
    showCurrent();
}

void Grid::showNumbers(int col, std::function<int(int row)> numberOf) {
    if (col < 0 || col >= Cols()) return;
    setItemDelegateForColumn(col, new BoundNumberDelegate(this, numberOf));
    m_boundNumbers[size_t(col)] = std::move(numberOf);
}

bool Grid::isBound(int col) const {
    return col >= 0 && size_t(col) < m_boundNumbers.size() && m_boundNumbers[size_t(col)];
}

void Grid::numbersChanged() { viewport()->update(); }

void Grid::removeDataRows(const std::vector<int>& rows) {
    // The runs of neighbouring rows go at once, the last run first.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
        // A run reaching outside the data rows is skipped whole.
        if (rows[begin] >= 1 && rows[end - 1] < Rows()) removeRows(rows[begin], int(end - begin));
        end = begin;
    }
}

void Grid::SortNumeric(int col) {
    std::vector<int> keys;
    for (int row = 1; row < Rows(); ++row) keys.push_back(NumberMatrix(row, col));
    sortBy(keys);
}

void Grid::SortString(int col) {
    std::vector<std::string> keys;
    for (int row = 1; row < Rows(); ++row) keys.push_back(ansitext::fromQString(TextMatrix(row, col)));
    sortBy(keys, pdb::documentNameLess);
}

template <typename Key, typename Less>
void Grid::sortBy(const std::vector<Key>& keys, Less less) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, &less](int a, int b) { return less(keys[a], keys[b]); });
    // A grid already in order is left untouched.
    if (std::is_sorted(order.begin(), order.end())) return;

    QScopedValueRollback<bool> quiet(m_moving, true);
    std::vector<std::vector<QTableWidgetItem*>> rows(order.size());
    for (size_t row = 0; row < rows.size(); ++row)
        for (int col = 0; col < Cols(); ++col) rows[row].push_back(takeItem(int(row), col));
    for (size_t row = 0; row < rows.size(); ++row)
        for (int col = 0; col < Cols(); ++col) setItem(int(row), col, rows[size_t(order[row])][size_t(col)]);
    // order[k] is the old index now at k. For example, order {2,0,1} with m_row 1 gives m_row 2.
    if (m_row > 0) m_row = 1 + int(std::find(order.begin(), order.end(), m_row - 1) - order.begin());
    showCurrent();
}

bool Grid::isDataCell(int row, int col) const {
    return row >= 1 && row < Rows() && col >= 0 && col < Cols();
}

QTableWidgetItem* Grid::cell(int row, int col) const {
    return isDataCell(row, col) ? item(row - 1, col) : nullptr;
}

QTableWidgetItem* Grid::ensureCell(int row, int col) {
    if (QTableWidgetItem* existing = cell(row, col)) return existing;
    QTableWidgetItem* created = newCell();
    setItem(row - 1, col, created);
    return created;
}

QTableWidgetItem* Grid::newCell() {
    auto* created = new QTableWidgetItem;
    created->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return created;
}

void Grid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) emit rightButtonDown(event->globalPosition().toPoint());
    // Only left presses reach Qt, so other buttons never move the current cell.
    if (event->button() != Qt::LeftButton) return;
    // Only a press on a cell arms gridClicked. std::exchange clears it on release, so one press
    // gives at most one click.
    m_leftPressOnCell = indexAt(event->position().toPoint()).isValid();
    QTableWidget::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && std::exchange(m_leftPressOnCell, false)) emit gridClicked();
}

void Grid::focusInEvent(QFocusEvent* event) {
    {
        // Qt may move its current cell when focus comes in. m_moving hides that, and showCurrent
        // then restores the grid's own cell.
        QScopedValueRollback<bool> quiet(m_moving, true);
        QTableWidget::focusInEvent(event);
    }
    showCurrent();
    // Focus that returns with the window or after a popup is not reported.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit focusGained();
}

void fitCaptionColumn(Grid* grid) { grid->setColWidth(1, grid->WidthTwips() - grid->CaptionRoom()); }
