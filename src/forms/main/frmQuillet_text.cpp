// Links in the text: their colour, following them, positions kept in step with edits, and
// the editor's context menu.

#include <QMenu>

#include <optional>
#include <utility>
#include <vector>

#include "service/cRuroRAR.h"
#include "core/text_encoding.h"
#include "toolkit/Messages.h"
#include "forms/main/MarkPanes.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"

void frmQuillet::connectTextSignals() {
    connect(txtDoc, &RichEditor::textEdited, this, &frmQuillet::txtDoc_Change);
    connect(txtDoc, &RichEditor::textReplaced, this, &frmQuillet::txtDoc_Replaced);
    connect(txtDoc, &RichEditor::textMoved, this, &frmQuillet::txtDoc_Moved);
    connect(txtDoc, &RichEditor::cutting, this, &frmQuillet::txtDoc_Cutting);
    connect(txtDoc, &RichEditor::cutTextPasted, this, &frmQuillet::txtDoc_CutPasted);
    connect(txtDoc, &RichEditor::historyStepped, this, &frmQuillet::txtDoc_HistoryStepped);
    connect(txtDoc, &RichEditor::charactersReplaced, this, [this](int count) {
        tellUser(this, QString::fromStdString(pdb::replacedCharactersMessage(size_t(count))), Prompts::Icon::Information);
    });
    connect(txtDoc, &RichEditor::clicked, this, &frmQuillet::txtDoc_Click);
    connect(txtDoc, &RichEditor::contextMenuRequested, this, &frmQuillet::txtDoc_MouseDown);
}

// The changes an undo or redo makes are followed once it is done, from the history.
void frmQuillet::txtDoc_Change(int position, int removed, int added) {
    if (removed == 0 && added == 0) return;
    DocChanged = true;
    if (Loading) {
        showLinkColours();
        return;
    }
    if (!txtDoc->steppingHistory()) followTextChange(pdb::TextChange::edit(position, removed, added));
}

void frmQuillet::txtDoc_Replaced(const pdb::TextChange& change) {
    DocChanged = true;
    followTextChange(change);
}

void frmQuillet::txtDoc_Moved(int from, int length, int to) {
    DocChanged = true;
    m_markHistory.applyMove(m_marks, {from, length, to}, txtDoc->undoSteps());
    m_markPanes->showAll();
    showLinkColours();
}

// The marks of cut text go back with it when it is pasted right after.
void frmQuillet::txtDoc_Cutting(int from, int length) { m_cutMarks = m_marks.carriedOn(from, length); }

void frmQuillet::txtDoc_CutPasted(int at, int length) {
    DocChanged = true;
    std::optional<pdb::MarkModel::Carried> carried = std::exchange(m_cutMarks, std::nullopt);
    if (!carried || carried->length != length) {
        followTextChange(pdb::TextChange::edit(at, 0, length));
        return;
    }
    m_markHistory.applyPutDown(m_marks, at, std::move(*carried), txtDoc->undoSteps());
    m_markPanes->showAll();
    showLinkColours();
}

void frmQuillet::followTextChange(const pdb::TextChange& change) {
    m_markHistory.apply(m_marks, change, txtDoc->undoSteps());
    const pdb::MarkModel::Undo& done = m_markHistory.latest();
    m_markPanes->showMoved(done, change);
    // The editor keeps the colours in place as the text moves; they differ from the links
    // only where a change met one.
    if (done.linkMet) showLinkColours();
}

void frmQuillet::txtDoc_HistoryStepped(int undoSteps) {
    if (Loading) return;
    m_markHistory.stepTo(m_marks, undoSteps);
    m_markPanes->showAll();
    showLinkColours();
}

void frmQuillet::setMarks(pdb::MarkModel marks) {
    m_marks = std::move(marks);
    m_markHistory.clear();
    m_cutMarks.reset();
    m_markPanes->showAll();
    fitCaptionColumn(grdBookmarks);
    fitCaptionColumn(grdLinks);
    showLinkColours();
}

void frmQuillet::showLinkColours() {
    std::vector<TextRange> linked;
    linked.reserve(m_marks.links().size());
    for (const pdb::Link& l : m_marks.links()) linked.push_back({l.offset, l.length});
    txtDoc->setColouredRanges(std::move(linked), QColor(cRuroRAR::LinkColour));
}

void frmQuillet::txtDoc_Click() {
    const qint64 caret = txtDoc->selStart();
    const auto& links = m_marks.links();
    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i].offset <= caret && caret <= qint64(links[i].offset) + links[i].length) {
            followLink(links[i]);
            return;
        }
    }
}

// Takes the link by value: showing another document replaces the marks it came from.
void frmQuillet::followLink(pdb::Link link) {
    const qint32 target = link.targetPosition;
    const QString name = ansitext::toQString(link.targetDocument);
    const int shown = currentDocumentRow();
    if (shown && name == grdFiles->TextMatrix(shown, 1)) {
        JumpToPosition(target);
        return;
    }
    for (int r = 1; r < grdFiles->Rows(); ++r) {
        if (grdFiles->TextMatrix(r, 1) != name) continue;
        const QString path = grdFiles->TextMatrix(r, 2);
        grdFiles->setRow(r);
        // The keys may have left the selection on that row with its name cell current.
        grdFiles->setCol(0);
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
    open();
}

void frmQuillet::txtDoc_MouseDown(const QPoint& globalPos) { textMenu->popup(globalPos); }
