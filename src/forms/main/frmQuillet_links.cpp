// The links pane: the row marker, showing a link's own text, and the Link menu's commands
// with the Link Setup dialog.

#include <QAction>
#include <QMenu>

#include "toolkit/Messages.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmLink.h"
#include "forms/main/MarkPanes.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "service/cRuroRAR.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

void frmQuillet::connectLinkSignals() {
    connect(grdLinks, &Grid::gridClicked, this, &frmQuillet::grdLinks_Click);
    connect(grdLinks, &Grid::cellEnter, this, &frmQuillet::grdLinks_EnterCell);
    connect(grdLinks, &Grid::cellLeave, this, &frmQuillet::grdLinks_LeaveCell);
    connect(grdLinks, &Grid::focusGained, this, &frmQuillet::grdLinks_GotFocus);
    connect(grdLinks, &Grid::rightButtonDown, this, &frmQuillet::grdLinks_MouseDown);
}

void frmQuillet::grdLinks_EnterCell() { markEnteredRow(grdLinks); }

void frmQuillet::grdLinks_LeaveCell() { unmarkLeftRow(grdLinks, nullptr); }

// At most one of the two panes has a current row.
void frmQuillet::grdLinks_GotFocus() {
    CommitBookmarkEdit();
    grdBookmarks->setRow(0);
}

void frmQuillet::grdLinks_MouseDown(const QPoint& globalPos) { linkMenu->popup(globalPos); }

// Shows where the link sits in this document; it does not follow the link.
void frmQuillet::grdLinks_Click() {
    const int row = grdLinks->Row();
    if (row >= 1 && size_t(row) <= m_marks.links().size()) JumpToPosition(m_marks.links()[size_t(row - 1)].offset);
}

// The row appended last, whatever its offset: the list is sorted only when it is read.
void frmQuillet::newLink() {
    if (txtDoc->selLength() == 0) {
        tellUser(this, QStringLiteral("Highlight the text to assign the link to and try again."),
                 Prompts::Icon::Information);
        return;
    }
    const QString text = ansitext::toQString(txtDoc->selAnsiText());
    const int start = txtDoc->selStart(), length = txtDoc->selLength();
    const int current = currentDocumentRow();
    const std::optional<LinkTarget> target =
        chooseLinkTarget(text, current ? grdFiles->TextMatrix(current, 1) : QString(), -1);
    if (!target) return;
    m_marks.appendLink({start, length, target->position, ansitext::fromQString(target->document)});
    m_markPanes->showAppendedLink();
    DocChanged = true;
    showLinkColours();
    addTargetDocument(*target);
}

// Only the target changes: the link's text, place, length and colour stay.
void frmQuillet::updateLink() {
    const int row = grdLinks->Row();
    if (row < 1 || size_t(row) > m_marks.links().size()) return;
    const pdb::Link& link = m_marks.links()[size_t(row - 1)];
    const std::optional<LinkTarget> target = chooseLinkTarget(
        grdLinks->TextMatrix(row, MarkPanes::LinkText), ansitext::toQString(link.targetDocument), link.targetPosition);
    if (!target) return;
    m_marks.setLinkTarget(size_t(row - 1), target->position, ansitext::fromQString(target->document));
    m_markPanes->showLink(size_t(row - 1));
    DocChanged = true;
    addTargetDocument(*target);
}

void frmQuillet::deleteLink() {
    const int row = grdLinks->Row();
    if (row < 1) return;
    const int start = txtDoc->selStart(), length = txtDoc->selLength();
    m_marks.removeLink(size_t(row - 1));
    if (grdLinks->Rows() == 2) grdLinks->setRows(1);
    else grdLinks->RemoveItem(row);
    grdLinks->setRow(0);
    DocChanged = true;
    updateActions();
    showLinkColours();
    txtDoc->setSelStart(start);
    txtDoc->setSelLength(length);
}

// Offers every open document and the shown document's bookmarks, saved or not; the
// document shown (found by its path, whatever row is selected) is the one whose list takes
// in its unsaved bookmarks.
std::optional<LinkTarget> frmQuillet::chooseLinkTarget(const QString& linkText, const QString& document,
                                                       qint32 position) {
    LinkSetupOffer offer;
    offer.linkText = linkText;
    for (int r = 1; r < grdFiles->Rows(); ++r) offer.documents.push_back({grdFiles->TextMatrix(r, 1), grdFiles->TextMatrix(r, 2)});
    offer.editedDocument = currentDocumentRow() - 1;
    offer.editedBookmarks = m_marks.bookmarks();
    offer.preselectedDocument = document;
    offer.preselectedPosition = position;
    offer.startFolder = openFolder();
    LinkTargetFiles files{[this](const QString& file) { return ruroRAR().DocumentName(file); },
                          [this](const QString& file) { return ruroRAR().DocumentBM(file); }};
    frmLink dialog(offer, std::move(files), this);
    Prompts::get().showModal(&dialog);
    return dialog.target();
}

// A target document that is not open yet is listed, not read, and not made current.
void frmQuillet::addTargetDocument(const LinkTarget& target) {
    for (int r = 1; r < grdFiles->Rows(); ++r)
        if (grdFiles->TextMatrix(r, 1).compare(target.document, Qt::CaseInsensitive) == 0) return;
    grdFiles->appendRow({QString(), target.document, target.file});
}
