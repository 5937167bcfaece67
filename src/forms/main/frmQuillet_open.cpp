// Open, Recent and Load File: adding existing or newly cut documents to the list; files
// named on the command line or dropped on the window come in the same way.

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "service/cRuroRAR.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmLoadFile.h"
#include "forms/main/FileDrops.h"
#include "forms/main/MainActions.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"

void frmQuillet::open() {
    openDocuments(Prompts::get().openFiles(this, palmDatabaseFilesDialog(openFolder()), true));
}

QString frmQuillet::openFolder() const {
    const QString shownOrLast = CurrFile.isEmpty() ? m_actions->recentFileActions[0]->data().toString() : CurrFile;
    return shownOrLast.isEmpty() ? QString() : QFileInfo(shownOrLast).absolutePath();
}

void frmQuillet::openDocuments(const QStringList& files) {
    if (files.isEmpty()) return;
    QStringList paths;
    for (const QString& file : files)
        paths << (QFileInfo(file).isAbsolute() ? file : QDir::cleanPath(QDir::current().absoluteFilePath(file)));
    OpenFiles(paths);
    updateActions();
}

void frmQuillet::openRecentFile(const QString& path) {
    if (path.isEmpty()) return;
    OpenFiles({path});
    updateActions();
}

void frmQuillet::OpenFiles(const QStringList& FileNames) {
    SkipCellEvents = true;
    ruroRAR().DocumentFiles(FileNames, FileNames.size(), grdFiles);
    SkipCellEvents = false;
    // An empty editor is replaced by the first document of the list, unless it holds
    // changes (bookmarks or links of an empty text) that the user keeps, or stands for a
    // document whose file could not be read (reading it again would only fail again).
    const bool shown = txtDoc->textLength() > 0 || m_readFailed || (DocChanged && !AskSaveChanges());
    if (shown) {
        if (const int current = currentDocumentRow()) {
            SkipCellEvents = true;
            grdFiles->setRow(current);
            SkipCellEvents = false;
        }
    } else if (grdFiles->Rows() > 1) {
        grdFiles->setRow(0);
        grdFiles->setRow(1);
        ShowDocument(1);
    }
}

void frmQuillet::loadFile(const QString& textFile) {
    frmLoadFile dialog(this);
    if (!textFile.isEmpty()) dialog.txtFile->setText(textFile);
    Prompts::get().showModal(&dialog);
    if (!dialog.Cancel) {
        Loading = true;
        QStringList written;
        const std::optional<pdb::HeadingRule> headings = dialog.headingRule();
        ruroRAR().DocumentLoad(dialog.txtFile->text(), dialog.txtDirectory->text(), dialog.txtDocName->text(),
                               dialog.maxSizeBytes(), &written, dialog.encoding(), headings ? &*headings : nullptr,
                               DocChanged ? CurrFile : QString());
        showReplacedDocuments(written);
        OpenFiles(written);
        updateActions();
        Loading = false;
    }
}

void frmQuillet::showReplacedDocuments(const QStringList& written) {
    for (int row = 1; row < grdFiles->Rows(); ++row) {
        const QString path = grdFiles->TextMatrix(row, 2);
        if (path.isEmpty() ||
            std::none_of(written.begin(), written.end(), [&path](const QString& w) { return samePath(w, path); }))
            continue;
        grdFiles->setTextMatrix(row, 1, ruroRAR().DocumentName(path));
        if (samePath(path, CurrFile)) ShowDocument(row);
    }
}

void frmQuillet::acceptFileDrops() {
    auto* target = new FileDropTarget(this, [this](const QStringList& files) { filesDropped(files); });
    target->watch(this);
    target->watch(txtDoc->viewport());
    target->watch(txtEditDoc);
    target->watch(txtEditBookmark);
}

// Palm documents open as with Open; each text file then starts Load File with it in the
// Text File box. The work waits until the drop is over, so that the program the files came
// from is not held while a dialog is open.
void frmQuillet::filesDropped(const QStringList& files) {
    QStringList documents;
    QStringList textFiles;
    for (const QString& file : files) (isTextFileName(file) ? textFiles : documents) << file;
    QMetaObject::invokeMethod(
        this,
        [this, documents, textFiles] {
            openDocuments(documents);
            for (const QString& textFile : textFiles) loadFile(textFile);
        },
        Qt::QueuedConnection);
}
