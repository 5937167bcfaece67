// Dragging the three splitter bars: the bar follows the mouse, and the panes take its
// place when the button comes up.

#include <QApplication>
#include <QMouseEvent>

#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

namespace {
constexpr int kBar = 60;
const QColor kDragColour(128, 128, 128);
}  // namespace

bool frmQuillet::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        for (int i = 0; i < 3; ++i)
            if (watched == pctSepLine[i]) {
                pctSepLine_MouseDown(i);
                return true;
            }
        return QMainWindow::eventFilter(watched, event);
    }
    if (DragIndex < 0) return QMainWindow::eventFilter(watched, event);
    // While a drag is under way the client area holds the mouse and gets every event.
    const QPoint p = m_client->mapFromGlobal(mouse->globalPosition().toPoint());
    if (type == QEvent::MouseMove) MouseMove(twips::fromPixelsX(p.x()), twips::fromPixelsY(p.y()));
    else Form_MouseUp();
    return true;
}

void frmQuillet::pctSepLine_MouseDown(int index) {
    DragIndex = qint16(index);
    QApplication::setOverrideCursor(index == 0 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    m_client->grabMouse();
    QWidget* bar = pctSepLine[index];
    bar->raise();
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, kDragColour);
    bar->setPalette(grey);
    CommitBookmarkEdit();
    CommitDocEdit();
}

void frmQuillet::MouseMove(int x, int y) {
    if (DragIndex < 0) return;
    QWidget* bar = pctSepLine[DragIndex];
    QRect r = twipsGeometry(bar);
    const int editorTop = twipsGeometry(txtDoc).top();
    if (DragIndex == 0) {
        if (x > 200 && x < twips::fromPixelsX(frameGeometry().width()) - 300) r.moveLeft(x - r.width() / 2);
    } else {
        const bool inBounds = y > editorTop + 500 && y < clientHeight() - 200;
        if (inBounds && (DragIndex == 1 || y < twipsGeometry(grdFiles).top() - 200)) r.moveTop(y - r.height() / 2);
    }
    place(bar, r);
}

void frmQuillet::Form_MouseUp() {
    if (DragIndex < 0) return;
    QWidget* bar = pctSepLine[DragIndex];
    if (DragIndex == 0) dropLeftColumn();
    else if (DragIndex == 1) dropDocumentsPane();
    else dropBookmarksPane();
    bar->setPalette(palette());
    QApplication::restoreOverrideCursor();
    DragIndex = -1;
    m_client->releaseMouse();
}

void frmQuillet::fitCaptionColumnAfterDrag(Grid* grid) {
    const int width = twipsGeometry(grid).width();
    const int room = grid->CaptionRoom();
    if (width > room) grid->setColWidth(1, width - room);
}

void frmQuillet::dropLeftColumn() {
    const int left = twipsGeometry(pctSepLine[0]).left();
    QRect bookmarks = twipsGeometry(grdBookmarks);
    bookmarks.setWidth(left);
    place(grdBookmarks, bookmarks);
    fitCaptionColumnAfterDrag(grdBookmarks);
    QRect links = twipsGeometry(grdLinks);
    links.setWidth(bookmarks.width());
    place(grdLinks, links);
    fitCaptionColumnAfterDrag(grdLinks);
    QRect editor = twipsGeometry(txtDoc);
    editor.setLeft(bookmarks.left() + bookmarks.width() + kBar);
    editor.setWidth(clientWidth() - bookmarks.left() - bookmarks.width() - kBar);
    place(txtDoc, editor);
    QRect bar2 = twipsGeometry(pctSepLine[2]);
    bar2.setWidth(left);
    place(pctSepLine[2], bar2);
}

void frmQuillet::dropDocumentsPane() {
    QRect bar1 = twipsGeometry(pctSepLine[1]);
    QRect editor = twipsGeometry(txtDoc);
    if (bar1.top() < editor.top() + 500) bar1.moveTop(editor.top() + 500);
    place(pctSepLine[1], bar1);
    QRect bookmarks = twipsGeometry(grdBookmarks), links = twipsGeometry(grdLinks);
    QRect bar2 = twipsGeometry(pctSepLine[2]);
    if (bar2.top() + kBar > bar1.top()) {
        bookmarks.setHeight(bar1.top() / 2);
        place(grdBookmarks, bookmarks);
        bar2.moveTop(bookmarks.top() + bookmarks.height());
        place(pctSepLine[2], bar2);
        links.moveTop(bookmarks.top() + bookmarks.height() + kBar);
    }
    if (bar1.top() - links.top() > 0) links.setHeight(bar1.top() - links.top());
    place(grdLinks, links);
    editor.setHeight(bar1.top() - editor.top());
    place(txtDoc, editor);
    QRect files = twipsGeometry(grdFiles);
    files.moveTop(bar1.top() + bar1.height());
    files.setHeight(clientHeight() - files.top() - kBar);
    place(grdFiles, files);
    grdFiles->scrollToRow(grdFiles->Row());
    QRect bar0 = twipsGeometry(pctSepLine[0]);
    bar0.setHeight(editor.height());
    place(pctSepLine[0], bar0);
}

void frmQuillet::dropBookmarksPane() {
    const int barTop = twipsGeometry(pctSepLine[2]).top();
    QRect bookmarks = twipsGeometry(grdBookmarks);
    bookmarks.setHeight(barTop - bookmarks.top());
    place(grdBookmarks, bookmarks);
    QRect links = twipsGeometry(grdLinks);
    links.moveTop(barTop + kBar);
    links.setHeight(twipsGeometry(grdFiles).top() - links.top() - kBar);
    place(grdLinks, links);
}
