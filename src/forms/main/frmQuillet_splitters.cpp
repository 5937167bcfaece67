// The three splitters of the client area: the documents list below the rest, the left
// column beside the editor, the bookmarks above the links.

#include <QSplitter>

#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

namespace {

// Sizes in twips.
constexpr int kHandle = 60;
constexpr int kLeftColumnWidth = 1755;
constexpr int kDocumentsPaneHeight = 1365;
// At start the bookmarks take half of the height above the documents list, less this.
constexpr int kBelowBookmarks = 150;
// The least each pane keeps while a handle is dragged or the window made smaller.
constexpr int kMinLeftColumnWidth = 180;
constexpr int kMinEditorWidth = 270;
constexpr int kMinEditorHeight = 500;
constexpr int kMinBookmarksHeight = 470;
constexpr int kMinLinksHeight = 110;
constexpr int kMinDocumentsHeight = 110;

QSplitter* splitter(Qt::Orientation orientation, QWidget* parent) {
    auto* s = new QSplitter(orientation, parent);
    s->setHandleWidth(twips::toPixelsX(kHandle));
    s->setChildrenCollapsible(false);
    // The handle's place shows while it is dragged; the panes follow when it is let go.
    s->setOpaqueResize(false);
    return s;
}

void setMinimumTwips(QWidget* pane, int width, int height) {
    pane->setMinimumSize(twips::toPixelsX(width), twips::toPixelsY(height));
}

// After a drag of the left column's handle the caption columns fill their grids again,
// less the room for the selector column and any scroll bar.
void fitCaptionColumnAfterDrag(Grid* grid) {
    const int width = grid->WidthTwips();
    const int room = grid->CaptionRoom();
    if (width > room) grid->setColWidth(1, width - room);
}

}  // namespace

// A change of the window's height goes to the links pane and the editor, a change of its
// width to the editor and the documents list: the other panes keep their sizes.
void frmQuillet::createSplitters() {
    m_documentsSplitter = splitter(Qt::Vertical, m_client);
    m_columnSplitter = splitter(Qt::Horizontal, m_documentsSplitter);
    m_marksSplitter = splitter(Qt::Vertical, m_columnSplitter);
    grdBookmarks = new Grid(m_marksSplitter);
    grdLinks = new Grid(m_marksSplitter);
    txtDoc = new RichEditor(m_columnSplitter);
    grdFiles = new Grid(m_documentsSplitter);
    m_marksSplitter->addWidget(grdBookmarks);
    m_marksSplitter->addWidget(grdLinks);
    m_columnSplitter->addWidget(m_marksSplitter);
    m_columnSplitter->addWidget(txtDoc);
    m_documentsSplitter->addWidget(m_columnSplitter);
    m_documentsSplitter->addWidget(grdFiles);
    m_marksSplitter->setStretchFactor(1, 1);
    m_columnSplitter->setStretchFactor(1, 1);
    m_documentsSplitter->setStretchFactor(0, 1);

    setMinimumTwips(grdBookmarks, kMinLeftColumnWidth, kMinBookmarksHeight);
    setMinimumTwips(grdLinks, kMinLeftColumnWidth, kMinLinksHeight);
    setMinimumTwips(txtDoc, kMinEditorWidth, kMinEditorHeight);
    setMinimumTwips(grdFiles, kMinLeftColumnWidth, kMinDocumentsHeight);
}

// The bookmarks and the links share the left column about equally.
void frmQuillet::seedPaneSizes() {
    const QRect area = twipsGeometry(m_documentsSplitter);
    const int column = area.height() - kDocumentsPaneHeight - kHandle;
    m_documentsSplitter->setSizes({twips::toPixelsY(column), twips::toPixelsY(kDocumentsPaneHeight)});
    m_columnSplitter->setSizes(
        {twips::toPixelsX(kLeftColumnWidth), twips::toPixelsX(area.width() - kLeftColumnWidth - kHandle)});
    const int bookmarks = (clientHeight() - area.top() - kDocumentsPaneHeight - kBelowBookmarks) / 2;
    m_marksSplitter->setSizes({twips::toPixelsY(bookmarks), twips::toPixelsY(column - bookmarks - kHandle)});
}

// A cell being edited in place is committed when a pane moves under it.
void frmQuillet::connectSplitterSignals() {
    auto commitEdits = [this] {
        CommitBookmarkEdit();
        CommitDocEdit();
    };
    connect(m_columnSplitter, &QSplitter::splitterMoved, this, [this, commitEdits] {
        commitEdits();
        fitCaptionColumnAfterDrag(grdBookmarks);
        fitCaptionColumnAfterDrag(grdLinks);
    });
    connect(m_documentsSplitter, &QSplitter::splitterMoved, this, [this, commitEdits] {
        commitEdits();
        grdFiles->scrollToRow(grdFiles->Row());
    });
    connect(m_marksSplitter, &QSplitter::splitterMoved, this, commitEdits);
}
