// Links in the text: their colour, following them, and positions kept in step with edits.

#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

void frmQuillet::showLinkColours() {
    const int start = txtDoc->selStart(), length = txtDoc->selLength();
    txtDoc->setSelStart(0);
    txtDoc->setSelLength(txtDoc->textLength());
    txtDoc->setSelColor(QColor());
    for (int r = 1; r < grdLinks->Rows(); ++r) {
        txtDoc->setSelStart(grdLinks->NumberMatrix(r, 2));
        txtDoc->setSelLength(grdLinks->NumberMatrix(r, 3));
        txtDoc->setSelColor(QColor(0, 0, 255));
    }
    txtDoc->setSelStart(start);
    txtDoc->setSelLength(length);
}
