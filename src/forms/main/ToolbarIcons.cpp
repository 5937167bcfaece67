/*
 * Draws the toolbar pictures in code on a 16-unit square. painterFor maps each key to its drawing
 * function, and toolbarIcon runs that function on pixmaps of four sizes with the painter scaled to
 * each, adding them all to one QIcon. Every function starts with a 1-unit ink pen already set and
 * chooses its own brushes. Many coordinates end in .5, so that at 16 pixels the 1-pixel outlines
 * fall on pixel centres.
 */
#include "forms/main/ToolbarIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kAccent(30, 90, 200);

// A sheet outline whose top-right corner is cut off by 4 units, filled white and outlined with the
// current pen.
void page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
}

void drawNew(QPainter& p) { page(p, QRectF(3.5, 1.5, 10, 13)); }

void drawOpen(QPainter& p) {
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    // The small tab is drawn after the body, so it covers the body's top edge at the left.
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
}

void drawSave(QPainter& p) {
    p.setBrush(kAccent);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void drawBookmark(QPainter& p) {
    QPainterPath ribbon;
    ribbon.moveTo(4.5, 1.5);
    ribbon.lineTo(11.5, 1.5);
    ribbon.lineTo(11.5, 14.5);
    // The bottom edge rises to (8, 11) in the middle, cutting a notch into the ribbon's end.
    ribbon.lineTo(8, 11);
    ribbon.lineTo(4.5, 14.5);
    ribbon.closeSubpath();
    p.setBrush(QColor(200, 40, 40));
    p.drawPath(ribbon);
}

void drawLink(QPainter& p) {
    // The wider pen lasts only until this pixmap's painter ends.
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
    // The two rounded rectangles overlap between 7.5 and 8.5, so they read as joined.
    p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
}

void drawCut(QPainter& p) {
    p.drawLine(QPointF(4, 2), QPointF(11, 10));
    p.drawLine(QPointF(12, 2), QPointF(5, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
    p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
}

void drawCopy(QPainter& p) {
    page(p, QRectF(1.5, 1.5, 8, 10));
    // The second sheet is drawn last, so it covers the first one's lower right.
    page(p, QRectF(6.5, 4.5, 8, 10));
}

void drawPaste(QPainter& p) {
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(QRectF(2.5, 2.5, 11, 12));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 1.5, 5, 3));
    page(p, QRectF(6.5, 6.5, 7, 8));
}

void drawFind(QPainter& p) {
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    // The handle gets a thicker pen than the outline of the lens.
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void drawHelp(QPainter& p) {
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(kPaper);
    QFont font = p.font();
    font.setBold(true);
    // The pixel size is in painter units, so the scaling enlarges the mark with the icon.
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

const std::function<void(QPainter&)>* painterFor(const QString& key) {
    // Built on the first call and never changed afterwards, so the pointers that painterFor
    // returns stay valid.
    static const QHash<QString, std::function<void(QPainter&)>> painters = {
        {"new", drawNew},   {"open", drawOpen}, {"save", drawSave},   {"bookmark", drawBookmark},
        {"link", drawLink}, {"cut", drawCut},   {"copy", drawCopy},   {"paste", drawPaste},
        {"find", drawFind}, {"help", drawHelp},
    };
    const auto it = painters.find(key);
    return it == painters.end() ? nullptr : &it.value();
}

}  // namespace

QIcon toolbarIcon(const QString& key) {
    QIcon icon;
    const auto* draw = painterFor(key);
    // An unknown key gives an empty icon.
    if (!draw) return icon;
    // Each size drawn at its own resolution: 16 and 24 pixels, and both at twice the
    // density for high-density screens.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale is size / 16: 24 pixels give 1.5, 48 give 3.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(kInk, 1));
        (*draw)(p);
        // Painting ends before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
