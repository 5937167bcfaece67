// Save and Save As, with the offer to point links in other documents at a new name.

#include <QApplication>
#include <QFileInfo>

#include "service/cGlobError.h"
#include "service/cRuroRAR.h"
#include "toolkit/Messages.h"
#include "forms/main/frmQuillet.h"
#include "core/document.h"
#include "forms/main/MarkPanes.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

void frmQuillet::save() { saveDocument(false); }
void frmQuillet::saveAs() { saveDocument(true); }

bool frmQuillet::saveDocument(bool choosePath) {
    if (!documentSelected()) {
        tellUser(this, QStringLiteral("Select file to save and try again"), Prompts::Icon::Information);
        return false;
    }
    const int row = currentDocumentRow();
    const QString name = row ? grdFiles->TextMatrix(row, 1) : QString();
    if (name.isEmpty()) {
        tellUser(this, QStringLiteral("The document must have a caption."), Prompts::Icon::Information);
        return false;
    }
    if (m_readFailed) {
        tellUser(this, QStringLiteral("The document \"%1\" could not be read, so there is nothing to save.").arg(name),
                 Prompts::Icon::Information);
        return false;
    }
    bool renameLinks = false;
    if (name != CurrDocName) {
        if (CurrDocName == QLatin1String("New Document")) {
            renameLinks = true;
        } else {
            // The links are looked for in the folder of the document's file as well.
            const QString where = CurrFile.isEmpty() ? QStringLiteral("other open documents")
                                                     : QStringLiteral("the other documents of its folder and in "
                                                                      "other open documents");
            const auto answer =
                askQuestion(this,
                            QStringLiteral("Changing the name will orphan links into this document\r\n\r\n"
                                           "Update links in %1 to reflect this name change?")
                                .arg(where),
                            Prompts::Buttons::YesNoCancel);
            if (answer == Prompts::Answer::Cancel) return false;
            renameLinks = answer == Prompts::Answer::Yes;
        }
    }
    const QString path = CurrFile.isEmpty() || choosePath ? chooseSavePath(CurrFile) : CurrFile;
    if (path.isEmpty()) return false;
    // Other documents follow only what is written: the user is asked now, and their links
    // move and take the new name once this document is on disk.
    const std::optional<QStringList> following = filesFollowingEdits();
    // The document's own links take the new name with the file: a failed write leaves them
    // as the window showed them.
    pdb::MarkModel saved = m_marks;
    if (renameLinks) saved.renameTargets(ansitext::fromQString(CurrDocName), ansitext::fromQString(name));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    Loading = true;
    const bool written = ruroRAR().DocumentWrite(
        path, {ansitext::fromQString(name), txtDoc->ansiText(), saved.bookmarks(), saved.links()});
    Loading = false;
    if (written) {
        if (renameLinks) {
            m_marks = std::move(saved);
            m_markPanes->showLinks();
        }
        // The record of edits is kept until the links that follow them have moved, and until
        // then the document counts as changed, so that closing it asks and the next save
        // tries the move again.
        const bool linksFollowed =
            following && (following->isEmpty() ||
                          ruroRAR().DocumentMoveLinkTargets(*following, CurrDocName, m_markHistory.editsSinceSaved()));
        if (linksFollowed) m_markHistory.markSaved();
        DocChanged = !linksFollowed;
        if (renameLinks) renameLinksTo(name);
        CurrDocName = name;
        m_marks.setOwnName(ansitext::fromQString(name));
        if (const int current = currentDocumentRow()) grdFiles->setTextMatrix(current, 2, path);
        CurrFile = path;
    }
    QApplication::restoreOverrideCursor();
    return written;
}

QString frmQuillet::chooseSavePath(const QString& currentPath) {
    const QString path = Prompts::get().saveFile(
        this, {QStringLiteral("Save Document As..."), QStringLiteral("Palm Database File (*.pdb)|*.pdb"),
               QStringLiteral("pdb"), currentPath});
    if (path.isEmpty()) return QString();
    if (cRuroRAR::FileExists(path) &&
        askQuestion(this, QStringLiteral("Are you sure you want to overwrite this file?"), Prompts::Buttons::YesNo) !=
            Prompts::Answer::Yes)
        return QString();
    return path;
}

void frmQuillet::renameLinksTo(const QString& newName) {
    QStringList changed;
    ruroRAR().DocumentChgLinkName(grdFiles, CurrDocName, newName, &changed,
                                  CurrFile.isEmpty() ? QString() : QFileInfo(CurrFile).absolutePath());
    // The service's report shows the failure by its number alone; which files it left
    // half renamed the user must be told in words.
    if (!changed.isEmpty())
        globError().GlobError(QStringLiteral("The links in these files already point at \"%1\" and could not be put "
                                             "back as they were: %2")
                                  .arg(newName, changed.join(QStringLiteral(", "))),
                              std::nullopt, QStringLiteral("frmQuillet.mnuFileSave_Click"), std::nullopt, std::nullopt,
                              true, true);
}
