// The bookmarks pane: the row marker, following a bookmark, the caption editor, the
// Bookmark menu's commands, and bringing a position of the editor into view.

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "core/document.h"
#include "toolkit/Messages.h"
#include "toolkit/Prompts.h"
#include "forms/main/MarkPanes.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

constexpr int kCaptionLength = 16;

}  // namespace

void frmQuillet::connectBookmarkSignals() {
    connect(grdBookmarks, &Grid::gridClicked, this, &frmQuillet::grdBookmarks_Click);
    connect(grdBookmarks, &Grid::cellEnter, this, &frmQuillet::grdBookmarks_EnterCell);
    connect(grdBookmarks, &Grid::cellLeave, this, &frmQuillet::grdBookmarks_LeaveCell);
    connect(grdBookmarks, &Grid::focusGained, this, &frmQuillet::grdBookmarks_GotFocus);
    connect(grdBookmarks, &Grid::rightButtonDown, this, &frmQuillet::grdBookmarks_MouseDown);
    connect(grdBookmarks, &Grid::scrolled, this, &frmQuillet::CommitBookmarkEdit);
}

void frmQuillet::grdBookmarks_EnterCell() { markEnteredRow(grdBookmarks); }

void frmQuillet::grdBookmarks_LeaveCell() { unmarkLeftRow(grdBookmarks, &frmQuillet::CommitBookmarkEdit); }

// At most one of the two panes has a current row.
void frmQuillet::grdBookmarks_GotFocus() { grdLinks->setRow(0); }

void frmQuillet::grdBookmarks_MouseDown(const QPoint& globalPos) { bookmarkMenu->popup(globalPos); }

void frmQuillet::grdBookmarks_Click() {
    const int row = grdBookmarks->Row();
    if (row < 1) return;
    if (size_t(row) <= m_marks.bookmarks().size()) JumpToPosition(m_marks.bookmarks()[size_t(row - 1)].position);
    if (grdBookmarks->Col() == 1) openBookmarkEditor();
}

// An edit already open on the row is kept: the caption is written before the editor
// takes it up again.
void frmQuillet::openBookmarkEditor() {
    CommitBookmarkEdit();
    fitCaptionColumn(grdBookmarks);
    openCellEditor(grdBookmarks, txtEditBookmark, 45, kCaptionLength);
}

// A reserved caption is refused and the row keeps the caption it had.
void frmQuillet::CommitBookmarkEdit() {
    const int row = grdBookmarks->Row();
    const bool editing = !txtEditBookmark->isHidden();
    commitCellEditor(grdBookmarks, txtEditBookmark);
    if (!editing || row < 1 || size_t(row) > m_marks.bookmarks().size()) return;
    const std::string caption = ansitext::fromQString(grdBookmarks->TextMatrix(row, MarkPanes::BookmarkCaption));
    if (refuseReservedCaption(caption))
        m_markPanes->showBookmark(size_t(row - 1));
    else
        m_marks.setBookmarkCaption(size_t(row - 1), caption);
}

bool frmQuillet::refuseReservedCaption(const std::string& caption) {
    if (!pdb::isReservedCaption(caption)) return false;
    tellUser(this,
             QStringLiteral("\"%1\" marks the links of a document and cannot be a bookmark caption. Choose another "
                            "caption.")
                 .arg(ansitext::toQString(caption)),
             Prompts::Icon::Exclamation);
    return true;
}

void frmQuillet::newBookmark() {
    const QString answer = Prompts::get().inputBox(this, QStringLiteral("Bookmark Caption:"),
                                                   QStringLiteral("Enter Bookmark Caption..."), QString());
    addBookmark(answer.left(kCaptionLength));
}

// The caption is the selected text as it stands, line breaks included.
void frmQuillet::bookmarkFromSelection() {
    addBookmark(ansitext::toQString(txtDoc->selAnsiText().substr(0, kCaptionLength)));
}

// A bookmark at the start of the selection; an empty caption adds none.
void frmQuillet::addBookmark(const QString& caption) {
    if (caption.isEmpty() || refuseReservedCaption(ansitext::fromQString(caption))) return;
    CommitBookmarkEdit();
    const int current = grdBookmarks->Row();
    const pdb::MarkModel::Id currentId = current >= 1 ? m_marks.bookmarkId(size_t(current - 1)) : 0;
    m_marks.appendBookmark({ansitext::fromQString(caption), txtDoc->selStart()});
    m_marks.sortBookmarks();
    m_markPanes->showBookmarks();
    if (currentId) grdBookmarks->setRow(int(m_marks.bookmarkIndex(currentId)) + 1);
    DocChanged = true;
}

// Leaves the list in its order; the next New bookmark sorts it again.
void frmQuillet::setBookmarkToCursor() {
    const int row = grdBookmarks->Row();
    if (row < 1) return;
    m_marks.setBookmarkPosition(size_t(row - 1), txtDoc->selStart());
    m_markPanes->showBookmark(size_t(row - 1));
    DocChanged = true;
}

void frmQuillet::deleteBookmark() {
    const int row = grdBookmarks->Row();
    if (row < 1) return;
    CommitBookmarkEdit();
    m_marks.removeBookmark(size_t(row - 1));
    if (grdBookmarks->Rows() == 2) grdBookmarks->setRows(1);
    else grdBookmarks->RemoveItem(row);
    grdBookmarks->setRow(0);
    DocChanged = true;
    updateActions();
}

void frmQuillet::coverEditor(bool covered) {
    if (covered) {
        place(pctText, twipsGeometry(txtDoc).translated(10, 10));
        pctText->raise();
    }
    pctText->setVisible(covered);
}

// A position at or past the end of the text, or in an empty text, puts the caret at the
// end; a negative one at the start.
void frmQuillet::JumpToPosition(qint32 pos) {
    coverEditor(true);
    txtDoc->showPositionAtTop(pos);
    coverEditor(false);
}
