// The bookmarks pane.

#include <QLineEdit>

#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

// Writes the inline editor's text into column 1 of the current row and hides the editor. Nothing
// happens while the editor is hidden or while no data row is current.
void frmQuillet::CommitBookmarkEdit() {
    if (txtEditBookmark->isHidden() || grdBookmarks->Row() < 1) return;
    grdBookmarks->setTextMatrix(grdBookmarks->Row(), 1, txtEditBookmark->text());
    txtEditBookmark->hide();
}

// Moves the editor's caret by setting the selection start to `pos`.
void frmQuillet::JumpToPosition(qint32 pos) { txtDoc->setSelStart(pos); }

// The bookmark commands come with the bookmarks pane's editing.
void frmQuillet::mnuBookmarkNew_Click() {}
void frmQuillet::mnuBookmarkSelNew_Click() {}
void frmQuillet::mnuBookmarkSet_Click() {}
void frmQuillet::mnuBookmarkDelete_Click() {}
