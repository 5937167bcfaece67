// Links in the text: their colour, following them, positions kept in step with edits, and
// the editor's context menu.

#include <QMenu>

#include <vector>

#include "pdb/cRuroRAR.h"
#include "ui/Messages.h"
#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/PathCase.h"
#include "ui/widgets/PositionShift.h"
#include "ui/widgets/RichEditor.h"

namespace {

// Moves the position in column 2 of every data row of `grid` with an edit that removed
// `removed` characters at `position` and added `added`; a row whose position was removed
// goes. The rows keep their order. Returns the number of rows removed.
int shiftPositions(Grid* grid, int position, int removed, int added) {
    return grid->moveNumbers(2, [=](int old) { return shiftedPosition(old, position, removed, added); });
}

}  // namespace

void frmQuillet::connectTextSignals() {
    connect(txtDoc, &RichEditor::textEdited, this, &frmQuillet::txtDoc_Change);
    connect(txtDoc, &RichEditor::clicked, this, &frmQuillet::txtDoc_Click);
    connect(txtDoc, &RichEditor::contextMenuRequested, this, &frmQuillet::txtDoc_MouseDown);
}

void frmQuillet::txtDoc_Change(int position, int removed, int added) {
    const int length = txtDoc->textLength();
    if (removed > 0 || added > 0) {
        DocChanged = true;
        // Nothing moves while a command replaces the text, nor when an edit empties the
        // text or gives text to an empty one.
        const bool moving = !Loading && LastTextLength > 0 && length > 0;
        const int linksGone = moving ? shiftPositions(grdLinks, position, removed, added) : 0;
        if (moving) shiftPositions(grdBookmarks, position, removed, added);
        // The editor has moved its coloured ranges with the text as the links moved, unless
        // the links stayed, or the change met a link: removed it, or touched its text or
        // either end of it, where a range and a link follow the text differently. A change
        // that met a link leaves a range at or next to the change, or takes a link's row.
        if (!moving || linksGone > 0 || txtDoc->colouredNear(position, position + added)) showLinkColours();
    }
    LastTextLength = length;
}

void frmQuillet::showLinkColours() {
    std::vector<TextRange> linked;
    linked.reserve(size_t(grdLinks->Rows()));
    for (int r = 1; r < grdLinks->Rows(); ++r)
        linked.push_back({grdLinks->NumberMatrix(r, 2), grdLinks->NumberMatrix(r, 3)});
    txtDoc->setColouredRanges(std::move(linked), QColor(cRuroRAR::LinkColour));
}

void frmQuillet::txtDoc_Click() {
    const qint64 caret = txtDoc->selStart();
    for (int r = 1; r < grdLinks->Rows(); ++r) {
        const qint64 offset = grdLinks->NumberMatrix(r, 2);
        if (offset <= caret && caret <= offset + grdLinks->NumberMatrix(r, 3)) {
            followLink(r);
            return;
        }
    }
}

void frmQuillet::followLink(int row) {
    const qint32 target = grdLinks->NumberMatrix(row, 4);
    const QString name = grdLinks->TextMatrix(row, 5);
    if (documentSelected() && name == grdFiles->TextMatrix(grdFiles->Row(), 1)) {
        JumpToPosition(target);
        return;
    }
    for (int r = 1; r < grdFiles->Rows(); ++r) {
        if (grdFiles->TextMatrix(r, 1) != name) continue;
        const QString path = grdFiles->TextMatrix(r, 2);
        grdFiles->setRow(r);
        coverEditor(true);
        grdFiles_Click();
        // When the user cancelled the save question, the shown document stays as it was,
        // its caret included.
        if (samePath(CurrFile, path)) JumpToPosition(target);
        coverEditor(false);
        return;
    }
    tellUser(this, QStringLiteral("This link references: \"%1\", which is not currently open.").arg(name),
             Prompts::Icon::Information);
    mnuFileOpen_Click();
}

void frmQuillet::txtDoc_MouseDown(const QPoint& globalPos) { mnuTextPopup->popup(globalPos); }
