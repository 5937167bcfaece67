// The file service's books: EPUB, HTML and Markdown read in, and written out.

#include <QFileInfo>

#include "convert/book_export.h"
#include "convert/book_import.h"
#include "core/document.h"
#include "service/cRuroRAR.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Messages.h"

namespace {

// A database name for a book: its title, else the file's name, as the name field holds it.
std::string bookName(const convert::Book& book, const QString& FileName) {
    const QString title = QString::fromStdString(book.title).simplified();
    const QString name = title.isEmpty() ? QFileInfo(FileName).completeBaseName() : title;
    return ansitext::fromQString(ansitext::externalToEditorText(name).left(cRuroRAR::MaxNameLength));
}

}  // namespace

std::optional<pdb::Document> cRuroRAR::BookRead(const QString& FileName, bool& TooLong) {
    TooLong = false;
    const std::string path = localPath(FileName);
    const auto book = convert::importBook(path, convert::formatOfPath(path));
    if (!book) {
        report(book.error(), "BookRead");
        return std::nullopt;
    }
    if (book->text.size() > size_t(MaxTextLength)) {
        TooLong = true;
        m_error.GlobError(QStringLiteral("Book too long for one document: %1 characters").arg(book->text.size()),
                          std::nullopt, QStringLiteral("cRuroRAR.BookRead"), FileName, std::nullopt, false, true);
        return std::nullopt;
    }
    if (book->replaced)
        tellUser(m_parent, QString::fromStdString(pdb::replacedCharactersMessage(book->replaced)),
                 Prompts::Icon::Information);
    return convert::asDocument(*book, bookName(*book, FileName));
}

bool cRuroRAR::isBook(const QString& FileName) {
    return convert::formatOfPath(localPath(FileName)) != convert::BookFormat::Text;
}

bool cRuroRAR::BookExport(const QString& FileName, const std::vector<pdb::Document>& Documents) {
    const std::string path = localPath(FileName);
    const auto format = convert::exportFormatOfPath(path).value_or(convert::ExportFormat::Epub);
    convert::ExportReport done;
    const pdb::Status written = convert::exportDocuments(Documents, path, format, {}, &done);
    if (!written) {
        report(written.error(), "BookExport");
        return false;
    }
    if (done.droppedLinks)
        tellUser(m_parent,
                 QStringLiteral("%1 link%2 led outside the exported documents and %3 written as plain text.")
                     .arg(done.droppedLinks)
                     .arg(done.droppedLinks == 1 ? QString() : QStringLiteral("s"))
                     .arg(done.droppedLinks == 1 ? QStringLiteral("was") : QStringLiteral("were")),
                 Prompts::Icon::Information);
    return true;
}

bool cRuroRAR::BookExport(const QString& FileName, const QStringList& Files) {
    std::vector<pdb::Document> documents;
    for (const std::string& file : localPaths(Files)) {
        auto read = pdb::readDocument(file);
        if (!read) {
            report(read.error(), "BookExport");
            return false;
        }
        documents.push_back(std::move(read->document));
    }
    return BookExport(FileName, documents);
}
