// The open-documents list: showing a document, switching, renaming in place, New, Close,
// the save-changes question and the recent files.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "service/cRuroRAR.h"
#include "service/Settings.h"
#include "toolkit/Messages.h"
#include "forms/main/MainActions.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"

namespace {

const QString kNewDocument = QStringLiteral("New Document");
const QString kRecentSection = QStringLiteral("Recent Files");
constexpr int kRecentCount = 6;

QString recentKey(int k) { return QStringLiteral("File %1").arg(k); }

}  // namespace

void frmQuillet::connectWorkspaceSignals() {
    connect(grdFiles, &Grid::gridClicked, this, &frmQuillet::grdFiles_Click);
    connect(grdFiles, &Grid::cellLeave, this, &frmQuillet::grdFiles_LeaveCell);
    connect(grdFiles, &Grid::rightButtonDown, this, &frmQuillet::grdFiles_MouseDown);
    connect(grdFiles, &Grid::scrolled, this, &frmQuillet::CommitDocEdit);
    connect(txtEditDoc, &QLineEdit::textChanged, this, [this] { DocChanged = true; });
    connect(txtEditBookmark, &QLineEdit::textChanged, this, [this] { DocChanged = true; });
}

int frmQuillet::currentDocumentRow() const {
    for (int r = 1; r < grdFiles->Rows(); ++r)
        if (samePath(grdFiles->TextMatrix(r, 2), CurrFile)) return r;
    return 0;
}

void frmQuillet::markShownDocument() {
    const int shown = currentDocumentRow();
    for (int r = 1; r < grdFiles->Rows(); ++r) grdFiles->setMarker(r, r == shown);
}

// The marker stays on the shown document wherever the selection goes.
void frmQuillet::grdFiles_LeaveCell() { leaveRow(grdFiles, &frmQuillet::CommitDocEdit); }

void frmQuillet::grdFiles_MouseDown(const QPoint& globalPos) { documentsMenu->popup(globalPos); }

void frmQuillet::ShowDocument(int Row) {
    const QString path = grdFiles->TextMatrix(Row, 2);
    coverEditor(true);
    Loading = true;
    // A new document has no marks, and an unreadable file must not show the marks of the
    // document shown before it.
    pdb::MarkModel marks({}, {}, ansitext::fromQString(grdFiles->TextMatrix(Row, 1)));
    m_readFailed = !ruroRAR().DocumentRead(path, txtDoc, marks) && !path.isEmpty();
    setMarks(std::move(marks));
    // A file that could not be read is not offered for editing, so that saving cannot
    // replace it with an empty document.
    txtDoc->setEnabled(!m_readFailed);
    AddRecentFile(path);
    ShowRecentFiles();
    coverEditor(false);
    Loading = false;
    DocChanged = false;
    FindStart = 0;
    FindWrapped = false;
    CurrFile = path;
    CurrDocName = grdFiles->TextMatrix(Row, 1);
    markShownDocument();
}

void frmQuillet::grdFiles_Click() {
    const int row = grdFiles->Row();
    if (row < 1) return;
    CommitDocEdit();
    CommitBookmarkEdit();
    if (!samePath(grdFiles->TextMatrix(row, 2), CurrFile)) {
        if (!AskSaveChanges()) {
            if (const int current = currentDocumentRow()) grdFiles->setRow(current);
            return;
        }
        grdBookmarks->setRow(0);
        SkipCellEvents = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowDocument(row);
        QApplication::restoreOverrideCursor();
    }
    if (grdFiles->Col() == 1) openDocNameEditor();
    SkipCellEvents = false;
    updateActions();
}

void frmQuillet::openDocNameEditor() { openCellEditor(grdFiles, txtEditDoc, 500, cRuroRAR::MaxNameLength); }

void frmQuillet::CommitDocEdit() { commitCellEditor(grdFiles, txtEditDoc); }

// A caption or a name still being typed is one of the changes: every way of leaving the
// shown document, the window's close button included, asks here.
bool frmQuillet::AskSaveChanges() {
    commitInPlaceEdits();
    // A new document that holds nothing has nothing to save.
    const bool emptyNew = CurrFile.isEmpty() && currentDocumentRow() != 0 && txtDoc->textLength() == 0 &&
                          m_marks.bookmarks().empty() && m_marks.links().empty();
    if (!DocChanged || emptyNew) return true;
    const int row = currentDocumentRow();
    const QString name = row ? grdFiles->TextMatrix(row, 1) : QString();
    switch (askQuestion(this, QStringLiteral("Save changes to \"%1\"?").arg(name), Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes: return saveDocument(false);  // go on only when the document is on disk
    case Prompts::Answer::No:
        // A name edited in place goes with the other changes: the list shows the name the
        // file holds again, so that a later rename asks about the links into it.
        if (row) grdFiles->setTextMatrix(row, 1, CurrDocName);
        return true;
    default: return false;
    }
}

void frmQuillet::newDocument() {
    if (!AskSaveChanges()) return;
    for (int r = 1; r < grdFiles->Rows(); ++r)
        if (grdFiles->TextMatrix(r, 2).isEmpty()) return;
    grdFiles->AddItem(QStringLiteral("\t") + kNewDocument + QStringLiteral("\t"));
    grdFiles->setRow(grdFiles->Rows() - 1);
    Loading = true;
    txtDoc->setAnsiText(std::string());
    txtDoc->setEnabled(true);
    Loading = false;
    m_readFailed = false;
    setMarks(pdb::MarkModel({}, {}, ansitext::fromQString(kNewDocument)));
    CurrFile.clear();
    CurrDocName = kNewDocument;
    markShownDocument();
    updateActions();
}

void frmQuillet::closeDocument() {
    if (!documentSelected()) return;
    // Close acts on the document shown, even when the keys moved the selection elsewhere.
    if (const int current = currentDocumentRow()) grdFiles->setRow(current);
    if (!AskSaveChanges()) return;
    DocChanged = false;
    if (grdFiles->Rows() == 2) {
        grdFiles->setRows(1);
        Loading = true;
        txtDoc->setAnsiText(std::string());
        Loading = false;
        setMarks({});
        txtDoc->setEnabled(false);
        m_readFailed = false;
        CurrFile.clear();
        CurrDocName.clear();
        updateActions();
    } else {
        grdFiles->RemoveItem(grdFiles->Row());
        grdFiles->setRow(1);
        grdFiles_Click();
    }
    DocChanged = false;
}

void frmQuillet::AddRecentFile(const QString& FileName) {
    if (FileName.isEmpty()) return;
    QStringList entries;
    for (int k = 0; k < kRecentCount; ++k) entries << GetSetting(kRecentSection, recentKey(k), QString());
    int match = -1;
    for (int k = 0; k < kRecentCount; ++k)
        if (samePath(entries[k], FileName)) match = k;
    // Entries above the match (all of them when there is none) move down one place.
    const int last = match == -1 ? kRecentCount - 1 : match;
    for (int k = last; k >= 1; --k) SaveSetting(kRecentSection, recentKey(k), entries[k - 1]);
    SaveSetting(kRecentSection, recentKey(0), FileName);
}

void frmQuillet::ShowRecentFiles() {
    for (int k = 0; k < kRecentCount; ++k) {
        QAction* entry = m_actions->recentFileActions[size_t(k)];
        const QString path = GetSetting(kRecentSection, recentKey(k), QString());
        if (!path.isEmpty()) {
            // The entry's number is its access key.
            const QString caption = QString(path).replace('&', QStringLiteral("&&"));
            entry->setText(QStringLiteral("&%1 ").arg(k + 1) + caption);
            entry->setData(path);
        }
        entry->setVisible(!path.isEmpty());
    }
}
