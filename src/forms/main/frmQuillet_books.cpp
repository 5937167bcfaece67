// Books in and out: Import reads an EPUB, HTML or Markdown book as a new document (and
// offers Load File for one too long for that), Export writes the shown document or the
// open series as an EPUB book or one HTML page.

#include <QDir>
#include <QFileInfo>

#include "core/document.h"
#include "forms/main/frmQuillet.h"
#include "service/cRuroRAR.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/Messages.h"
#include "toolkit/RichEditor.h"

namespace {

const QString kBookFilter =
    QStringLiteral("Books (*.epub; *.html; *.htm; *.xhtml; *.md; *.markdown)|*.epub; *.html; *.htm; *.xhtml; *.md; *.markdown");
const QString kExportFilter = QStringLiteral("EPUB Book (*.epub)|*.epub|HTML Page (*.html)|*.html");

}  // namespace

void frmQuillet::importBook() {
    commitInPlaceEdits();
    const QStringList chosen =
        Prompts::get().openFiles(this, {QStringLiteral("Import Book"), kBookFilter, QString(), openFolder()}, false);
    if (chosen.isEmpty() || !AskSaveChanges()) return;
    bool tooLong = false;
    const std::optional<pdb::Document> book = ruroRAR().BookRead(chosen.front(), tooLong);
    if (tooLong &&
        askQuestion(this,
                    QStringLiteral("The book \"%1\" is too long for one document. Cut it into a series of "
                                   "documents with Load File?")
                        .arg(QFileInfo(chosen.front()).fileName()),
                    Prompts::Buttons::YesNo) == Prompts::Answer::Yes)
        loadFile(chosen.front());
    if (!book) return;

    const QString name = ansitext::toQString(book->name);
    int row = 0;
    for (int r = 1; r < grdFiles->Rows() && !row; ++r)
        if (grdFiles->TextMatrix(r, 2).isEmpty()) row = r;
    if (!row) {
        grdFiles->AddItem(QStringLiteral("\t") + name + QStringLiteral("\t"));
        row = grdFiles->Rows() - 1;
    }
    grdFiles->setTextMatrix(row, 1, name);
    grdFiles->setRow(row);
    Loading = true;
    txtDoc->setAnsiText(book->text);
    txtDoc->setEnabled(true);
    Loading = false;
    m_readFailed = false;
    setMarks(pdb::MarkModel(book->bookmarks, book->links, book->name));
    CurrFile.clear();
    CurrDocName = name;
    markShownDocument();
    DocChanged = true;
    updateActions();
}

// The file name Export proposes: the shown document's name, or for a whole series the words
// that all its documents' names begin with ("Novel" for "Novel A", "Novel B", ...).
QString frmQuillet::exportedBookName(bool wholeSeries) const {
    QString name = grdFiles->TextMatrix(currentDocumentRow(), 1);
    if (wholeSeries) {
        for (int r = 1; r < grdFiles->Rows(); ++r) {
            if (grdFiles->TextMatrix(r, 2).isEmpty()) continue;
            const QString other = grdFiles->TextMatrix(r, 1);
            int same = 0;
            while (same < name.size() && same < other.size() && name[same] == other[same]) ++same;
            name.truncate(same);
        }
        name = name.trimmed();
        if (name.isEmpty()) name = grdFiles->TextMatrix(currentDocumentRow(), 1);
    }
    // A document name may hold characters that a file name cannot.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name.trimmed();
}

void frmQuillet::exportBook() {
    if (!documentSelected()) return;
    commitInPlaceEdits();
    const QStringList series = seriesFiles();
    bool wholeSeries = false;
    if (series.size() > 1) {
        const auto answer = askQuestion(this,
                                        QStringLiteral("Export the %1 open documents as one book?\r\n\r\n"
                                                       "Yes: every document, in list order.\r\n"
                                                       "No: only \"%2\".")
                                            .arg(series.size())
                                            .arg(grdFiles->TextMatrix(currentDocumentRow(), 1)),
                                        Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel) return;
        wholeSeries = answer == Prompts::Answer::Yes;
        // The other documents are read from their files: the shown one must be there too.
        if (wholeSeries && DocChanged && !AskSaveChanges()) return;
    }
    const QString start = QDir(openFolder()).filePath(exportedBookName(wholeSeries));
    const QString path =
        Prompts::get().saveFile(this, {QStringLiteral("Export Book"), kExportFilter, QStringLiteral("epub"), start});
    if (path.isEmpty()) return;
    if (cRuroRAR::FileExists(path) &&
        askQuestion(this, QStringLiteral("Are you sure you want to overwrite this file?"), Prompts::Buttons::YesNo) !=
            Prompts::Answer::Yes)
        return;
    if (wholeSeries) {
        ruroRAR().BookExport(path, series);
    } else {
        const int row = currentDocumentRow();
        ruroRAR().BookExport(path, {{ansitext::fromQString(grdFiles->TextMatrix(row, 1)), txtDoc->ansiText(),
                                     m_marks.bookmarks(), m_marks.links()}});
    }
}
