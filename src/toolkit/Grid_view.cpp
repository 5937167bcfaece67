// Grid: widths, alignment, visibility, the row marker and cell geometry.
#include "toolkit/Grid.h"

#include "toolkit/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

int Grid::ColWidth(int col) const {
    if (isColumnHidden(col)) return 0;
    const int pixels = columnWidth(col);
    const auto given = m_twipsWidths.constFind(col);
    return given != m_twipsWidths.cend() && twips::toPixelsX(*given) == pixels ? *given : twips::fromPixelsX(pixels);
}

void Grid::setColWidth(int col, int twipsWidth) {
    if (col < 0 || col >= Cols()) return;
    if (col == Cols() - 1 && horizontalHeader()->stretchLastSection()) return;
    m_twipsWidths[col] = twipsWidth;
    const int pixels = twips::toPixelsX(twipsWidth);
    setColumnHidden(col, pixels <= 0);
    if (pixels > 0) setColumnWidth(col, pixels);
}

int Grid::WidthTwips() const {
    return twips::fromPixelsX(width());
}

void Grid::fillWithLastColumn() {
    horizontalHeader()->setStretchLastSection(true);
}

// One line of text and a margin of two pixels above and below it.
void Grid::fitRowsToFont() {
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void Grid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowsToFont();
}

bool Grid::RowIsVisible(int row) const {
    if (row == 0) return true;
    if (row < 1 || row >= Rows()) return false;
    const int top = rowViewportPosition(row - 1);
    return top >= 0 && top + rowHeight(row - 1) <= viewport()->height();
}

void Grid::scrollToRow(int row) {
    if (row >= 1 && row < Rows()) scrollTo(model()->index(row - 1, 0));
}

bool Grid::NeedsScroll() const {
    return Rows() >= 2 && !(RowIsVisible(1) && RowIsVisible(Rows() - 1));
}

void Grid::setMarker(int row, bool shown) {
    if (!isDataCell(row, 0)) return;
    ensureCell(row, 0)->setData(Qt::DecorationRole, shown ? QVariant(markerPicture()) : QVariant());
}

QPixmap Grid::markerPicture() {
    constexpr int kWidth = 5;
    constexpr int kHeight = 9;
    // Drawn for the sharpest screen, so that a high-density screen gets a smooth triangle
    // rather than the 5 by 9 steps enlarged.
    const int scale = std::max(1, int(std::ceil(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0)));
    QPixmap picture(kWidth * scale, kHeight * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (scale == 1) {
        for (int x = 0; x < kWidth; ++x) painter.fillRect(x, x, 1, kHeight - 2 * x, Qt::blue);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(kWidth, kHeight / 2.0), QPointF(0, kHeight)}));
    }
    return picture;
}

QRect Grid::cellRectTwips(int row, int col) const {
    const int x = viewport()->x() + columnViewportPosition(col);
    const int y = row == 0 ? horizontalHeader()->y() : viewport()->y() + rowViewportPosition(row - 1);
    const int height = row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
    return QRect(twips::fromPixelsX(x), twips::fromPixelsY(y), twips::fromPixelsX(columnWidth(col)),
                 twips::fromPixelsY(height));
}
