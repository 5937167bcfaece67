// Navigation at book scale: bookmarks from headings, tables of contents, the link check.

#include <QAbstractUndoItem>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <utility>

#include "core/contents.h"
#include "core/link_check.h"
#include "core/link_targets.h"
#include "forms/dialogs/frmCheckLinks.h"
#include "forms/dialogs/frmHeadings.h"
#include "forms/main/MarkPanes.h"
#include "forms/main/frmQuillet.h"
#include "service/cRuroRAR.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/Messages.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"

namespace {

// One step of the editor's undo history that sets the bookmark list back and forth, the
// bookmarks with their identities.
class BookmarkListStep : public QAbstractUndoItem {
public:
    using Setter = std::function<void(const pdb::MarkModel::BookmarkList&)>;
    // Both lists are held whole, and undo and redo hand one or the other to the setter, which
    // redraws the pane as well.
    BookmarkListStep(Setter set, pdb::MarkModel::BookmarkList before, pdb::MarkModel::BookmarkList after)
        : m_set(std::move(set)), m_before(std::move(before)), m_after(std::move(after)) {}
    void undo() override { m_set(m_before); }
    void redo() override { m_set(m_after); }

private:
    Setter m_set;
    pdb::MarkModel::BookmarkList m_before, m_after;
};

}  // namespace

void frmQuillet::bookmarksFromHeadings() {
    if (!documentSelected()) return;
    // Pending in-place edits are written first, so that the list kept for undo holds them.
    commitInPlaceEdits();
    frmHeadings dialog(this, txtDoc->ansiText());
    Prompts::get().showModal(&dialog);
    if (dialog.Cancel) return;

    pdb::MarkModel::BookmarkList before = m_marks.bookmarkList();
    // The headings either replace the bookmark list or are added after the existing bookmarks.
    pdb::MarkModel::BookmarkList made = dialog.replacesBookmarks() ? pdb::MarkModel::BookmarkList{} : before;
    made.bookmarks.insert(made.bookmarks.end(), dialog.headings().begin(), dialog.headings().end());
    setBookmarkList(std::move(made));
    // Kept in the text's own history, so that Undo takes the whole command back at once;
    // Redo gives the headings the identities they took now.
    txtDoc->document()->appendUndoItem(new BookmarkListStep(
        [this](const pdb::MarkModel::BookmarkList& list) { setBookmarkList(list); }, std::move(before),
        m_marks.bookmarkList()));
    // The text document takes ownership of the undo item.
    updateActions();
}

// Every change to the list goes through here, so the pane, its caption column and DocChanged
// follow it.
void frmQuillet::setBookmarkList(pdb::MarkModel::BookmarkList bookmarks) {
    m_marks.setBookmarkList(std::move(bookmarks));
    m_markPanes->showBookmarks();
    fitCaptionColumn(grdBookmarks);
    DocChanged = true;
}

void frmQuillet::insertTableOfContents() {
    if (!documentSelected()) return;
    commitInPlaceEdits();
    const QStringList series = seriesFiles();
    // The choice is offered only when more than one document has a file; with Cancel nothing
    // happens, Yes builds a separate document, and No goes on to the table here.
    if (series.size() > 1) {
        const auto answer = askQuestion(
            this,
            QStringLiteral("Make a contents document for the %1 open documents?\r\n\r\n"
                           "Yes: a new document whose lines link to the bookmarks of every document, in list order.\r\n"
                           "No: a table of this document's bookmarks at the cursor.")
                .arg(series.size()),
            Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel) return;
        if (answer == Prompts::Answer::Yes) {
            makeContentsDocument(series);
            return;
        }
    }
    if (m_marks.bookmarks().empty()) {
        tellUser(this, QStringLiteral("This document has no bookmarks to list."), Prompts::Icon::Information);
        return;
    }
    // Shared because the undo and redo steps below both hold the same insertion.
    auto table = std::make_shared<pdb::ContentsInsertion>(m_marks);
    if (table->text().empty()) return;
    // The caret is read before the text goes in, since the marks are moved relative to where the
    // table starts.
    const int caret = txtDoc->selStart();
    txtDoc->setSelAnsiText(table->text());
    table->apply(m_marks, caret);
    // Kept with the step of the text, so that Undo takes the whole command back at once;
    // links in other documents that lead to the caret follow the marks there behind the
    // table when the document is saved.
    const auto behindTable = int32_t(caret + table->text().size());
    // The marks' steps are tied to the editor's current count of undo steps, so they follow its
    // undo and redo.
    m_markHistory.keepCommand(
        txtDoc->undoSteps(), [table](pdb::MarkModel& marks) { table->revert(marks); },
        [table, caret](pdb::MarkModel& marks) { table->apply(marks, caret); }, {caret, behindTable});
    m_markPanes->showAll();
    fitCaptionColumn(grdBookmarks);
    fitCaptionColumn(grdLinks);
    showLinkColours();
    DocChanged = true;
    updateActions();
}

// The files of the document rows in grid order; documents without a file are left out.
QStringList frmQuillet::seriesFiles() const {
    QStringList files;
    for (int row = 1; row < grdFiles->Rows(); ++row)
        if (!grdFiles->TextMatrix(row, 2).isEmpty()) files << grdFiles->TextMatrix(row, 2);
    return files;
}

bool frmQuillet::anyDocumentHasFile() const {
    for (int row = 1; row < grdFiles->Rows(); ++row)
        if (!grdFiles->TextMatrix(row, 2).isEmpty()) return true;
    return false;
}

void frmQuillet::makeContentsDocument(const QStringList& series) {
    if (DocChanged && !AskSaveChanges()) return;
    // An empty name means the user cancelled.
    const QString name = Prompts::get().inputBox(this, QStringLiteral("Name of the contents document:"),
                                                 QStringLiteral("Table of Contents"), QStringLiteral("Contents"));
    if (name.isEmpty()) return;
    if (refuseReservedCaption(ansitext::fromQString(name))) return;
    // The suggested path is the name with ".pdb" in the folder of the first file of the series.
    const QString path = chooseSavePath(QFileInfo(series.front()).dir().filePath(name + QStringLiteral(".pdb")));
    if (path.isEmpty()) return;
    if (ruroRAR().DocumentWriteContents(path, series, name)) showDocumentFile(path);
}

void frmQuillet::checkLinks() {
    commitInPlaceEdits();
    if (DocChanged && !AskSaveChanges()) return;
    // The folders of the documents are checked, with the other documents in them, and the
    // documents' own files: a folder's listing passes over a file of another ending.
    const QStringList files = seriesFiles();
    QStringList folders;
    for (const QString& file : files) {
        // Each folder is listed once, however many documents lie in it.
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    // No folder means no document has a file yet.
    if (folders.isEmpty()) {
        tellUser(this, QStringLiteral("Save the document first: the check reads the documents' files."),
                 Prompts::Icon::Information);
        return;
    }
    frmCheckLinks dialog(this, pdb::checkLinks(cRuroRAR::localPaths(folders + files)));
    Prompts::get().showModal(&dialog);
    if (dialog.Cancel) return;
    if (const auto chosen = dialog.chosenLink()) showLinkIn(QFile::decodeName(chosen->path.c_str()), chosen->link);
}

void frmQuillet::showLinkIn(const QString& path, const pdb::Link& link) {
    // The link's own text is selected once the document is shown.
    if (!showDocumentFile(path)) return;
    JumpToPosition(link.offset);
    txtDoc->setSelLength(link.length);
}

bool frmQuillet::showDocumentFile(const QString& path) {
    const auto rowOf = [this, &path] {
        for (int row = 1; row < grdFiles->Rows(); ++row)
            if (samePath(grdFiles->TextMatrix(row, 2), path)) return row;
        return 0;
    };
    // A document not yet listed is opened, then the rows are searched again; it is switched to
    // only when it is not already current.
    if (!rowOf()) openDocuments({path});
    const int row = rowOf();
    if (!row) return false;
    if (!samePath(CurrFile, path)) {
        grdFiles->setRow(row);
        grdFiles_Click();
    }
    return samePath(CurrFile, path);  // false when the user cancelled the save question
}

std::optional<QStringList> frmQuillet::filesFollowingEdits() {
    // An empty list means no other document has to move its links, either because nothing has
    // changed since saving or because the document has no file.
    if (m_markHistory.editsSinceSaved().empty() || CurrFile.isEmpty()) return QStringList();
    QStringList others;
    for (const QString& file : seriesFiles())
        if (!samePath(file, CurrFile)) others << file;
    // Only the other documents of the series are searched; an absent result is passed on as
    // nullopt.
    const auto linking = ruroRAR().DocumentsLinkingTo(QFileInfo(CurrFile).absolutePath(), others, CurrDocName);
    if (!linking) return std::nullopt;
    if (linking->isEmpty()) return QStringList();
    const auto answer = askQuestion(
        this,
        QStringLiteral("Links in %1 other document%2 point into \"%3\".\r\n\r\n"
                       "Move them with the changes made to its text?")
            .arg(linking->size())
            .arg(linking->size() == 1 ? QString() : QStringLiteral("s"), CurrDocName),
        Prompts::Buttons::YesNo);
    return answer == Prompts::Answer::Yes ? *linking : QStringList();
}
