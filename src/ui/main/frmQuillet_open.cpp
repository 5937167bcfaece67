// Open, Recent and Load File: adding existing or newly cut documents to the list.

#include <QDir>
#include <QLineEdit>

#include "pdb/cRuroRAR.h"
#include "ui/Prompts.h"
#include "ui/dialogs/frmLoadFile.h"
#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

void frmQuillet::mnuFileOpen_Click() {
    const QStringList files = Prompts::get().openFiles(
        this, {QStringLiteral("Palm Database Files..."), QStringLiteral("Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc"),
               QStringLiteral("pdb"), QString()},
        true);
    if (files.isEmpty()) return;
    OpenFiles(files);
    EnableToolbar();
}

void frmQuillet::mnuFileRecent_Click(int Index) {
    const QString path = mnuFileRecent[Index]->data().toString();
    if (path.isEmpty()) return;
    OpenFiles({path});
    EnableToolbar();
}

void frmQuillet::OpenFiles(const QStringList& FileNames) {
    SkipCellEvents = true;
    ruroRAR().DocumentFiles(FileNames, FileNames.size(), grdFiles);
    SkipCellEvents = false;
    // An empty editor is replaced by the first document of the list, unless it holds
    // changes (bookmarks or links of an empty text) that the user keeps.
    const bool shown = txtDoc->textLength() > 0 || (DocChanged && !AskSaveChanges());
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

void frmQuillet::mnuFileLoad_Click() {
    frmLoadFile dialog(this);
    Prompts::get().showModal(&dialog);
    if (!dialog.Cancel) {
        const QString directory = dialog.txtDirectory->text();
        const QString name = dialog.txtDocName->text();
        Loading = true;
        ruroRAR().DocumentLoad(dialog.txtFile->text(), directory, name, dialog.maxSizeBytes());
        // The new documents are looked for where they were written, whether or not the
        // folder's text ends in a separator.
        const QDir folder(directory);
        QStringList files;
        if (!directory.isEmpty()) {
            for (const QString& file : folder.entryList({name + QStringLiteral("*.pdb")}, QDir::Files, QDir::Name))
                files << folder.filePath(file);
        }
        OpenFiles(files);
        EnableToolbar();
        Loading = false;
    }
}
