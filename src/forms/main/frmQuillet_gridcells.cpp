// What the three grids share: the row marker on the current data row of the panes, and the
// borderless editor laid over a cell to change its text in place.

#include <QLineEdit>

#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"

void frmQuillet::markEnteredRow(Grid* grid) {
    if (SkipCellEvents) return;
    SkipCellEvents = true;
    grid->setMarker(grid->Row(), true);
    SkipCellEvents = false;
}

void frmQuillet::unmarkLeftRow(Grid* grid, void (frmQuillet::*commit)()) {
    if (SkipCellEvents) return;
    leaveRow(grid, commit);
    grid->setMarker(grid->Row(), false);
}

// Column 0 stays current, so after a command moved the row the current column is 0.
void frmQuillet::leaveRow(Grid* grid, void (frmQuillet::*commit)()) {
    if (SkipCellEvents) return;
    SkipCellEvents = true;
    if (commit) (this->*commit)();
    grid->setCol(0);
    SkipCellEvents = false;
}

// Filling the editor is no edit: DocChanged is as it was; the editor's own changes set it.
void frmQuillet::openCellEditor(Grid* grid, QLineEdit* editor, int widthCut, int maxLength) {
    const bool changed = DocChanged;
    const int row = grid->Row(), col = grid->Col();
    const QRect area = twipsGeometry(grid);
    const QRect cell = grid->cellRectTwips(row, col);
    place(editor, QRect(area.left() + cell.left() + 45, area.top() + cell.top() + 15, cell.width() - widthCut,
                        cell.height() - 15));
    editor->setMaxLength(maxLength);
    editor->setText(grid->TextMatrix(row, col));
    editor->end(false);
    editor->raise();
    editor->show();
    editor->setFocus();
    DocChanged = changed;
}

// An editor whose row went (the text edits that remove marks can take it) closes without
// writing, so that its text cannot land in a row chosen later.
void frmQuillet::commitCellEditor(Grid* grid, QLineEdit* editor) {
    if (editor->isHidden()) return;
    if (grid->Row() >= 1) grid->setTextMatrix(grid->Row(), 1, editor->text());
    editor->hide();
}
