// Open, Recent and Load File: adding existing or newly cut documents to the list.

#include <QLineEdit>

#include "pdb/cRuroRAR.h"
#include "ui/Prompts.h"
#include "ui/dialogs/frmLoadFile.h"
#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

void frmQuillet::mnuFileOpen_Click() {
    const QStringList files = Prompts::get().openFiles(this, palmDatabaseFilesDialog(), true);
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

void frmQuillet::mnuFileLoad_Click() {
    frmLoadFile dialog(this);
    Prompts::get().showModal(&dialog);
    if (!dialog.Cancel) {
        Loading = true;
        QStringList written;
        ruroRAR().DocumentLoad(dialog.txtFile->text(), dialog.txtDirectory->text(), dialog.txtDocName->text(),
                               dialog.maxSizeBytes(), &written, dialog.encoding());
        OpenFiles(written);
        EnableToolbar();
        Loading = false;
    }
}
