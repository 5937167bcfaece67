// The file service's books: EPUB, HTML and Markdown read in, and written out.

#include <QDir>
#include <QFileInfo>

#include "convert/book_export.h"
#include "convert/book_import.h"
#include "core/document.h"
#include "service/BackgroundWork.h"
#include "service/MessageList.h"
#include "service/cRuroRAR.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Messages.h"

namespace {

// A database name for a book: its title, else the file's name, as the name field holds it.
std::string bookName(const convert::Book& book, const QString& FileName) {
    // simplified() trims the title and collapses its inner runs of whitespace, so a title made
    // only of blanks counts as empty. In that case the name comes from the file: for
    // "novel.part.epub", completeBaseName gives "novel.part".
    const QString title = QString::fromStdString(book.title).simplified();
    const QString name = title.isEmpty() ? QFileInfo(FileName).completeBaseName() : title;
    // The cut to MaxNameLength is made after the name is turned into editor text, so the limit
    // counts the characters the editor holds.
    return ansitext::fromQString(ansitext::externalToEditorText(name).left(cRuroRAR::MaxNameLength));
}

}  // namespace

// Returns the book as one document, or nullopt. TooLong is reset first, so it is true only when
// the text exceeded MaxTextLength. That lets the caller tell an oversized book from a read that
// failed or produced nothing.
std::optional<pdb::Document> cRuroRAR::BookRead(const QString& FileName, bool& TooLong) {
    TooLong = false;
    const std::string path = localPath(FileName);
    // The path is captured by value as a std::string, so the background lambda owns its own copy.
    // An empty optional from runInBackground ends the read here with no message.
    const std::optional<pdb::Result<convert::Book>> read = runInBackground<pdb::Result<convert::Book>>(
        m_parent, QStringLiteral("Reading %1...").arg(QFileInfo(FileName).fileName()),
        [path](const WorkProgress& progress) {
            // The import format is taken from the path through formatOfPath, and the text encoding
            // is left to detection.
            return convert::importBook(path, convert::formatOfPath(path), {}, pdb::TextEncoding::Detect, progress);
        });
    if (!read) return std::nullopt;
    const pdb::Result<convert::Book>& book = *read;
    if (!book) {
        reportBookFailure(book.error(), FileName, "BookRead");
        return std::nullopt;
    }
    // The comparison is made in size_t, so a book with more characters than MaxTextLength is
    // refused whole and never truncated.
    if (book->text.size() > size_t(MaxTextLength)) {
        TooLong = true;
        m_error.GlobError(QStringLiteral("Book too long for one document: %1 characters").arg(book->text.size()),
                          std::nullopt, QStringLiteral("cRuroRAR.BookRead"), FileName, std::nullopt, false, true);
        return std::nullopt;
    }
    // Characters that had to be replaced only produce an information message; the document is
    // still returned.
    if (book->replaced)
        tellUser(m_parent, QString::fromStdString(pdb::replacedCharactersMessage(book->replaced)),
                 Prompts::Icon::Information);
    return convert::asDocument(*book, bookName(*book, FileName));
}

// A book the program cannot read is no fault of the program: the user is told why in
// words, and the log keeps the failure as it keeps any other.
void cRuroRAR::reportBookFailure(const pdb::Error& error, const QString& FileName, const char* operation) {
    // Only errUnreadableBook produces a message box. Any other error number goes to report with
    // true as its third argument and nothing further here.
    const bool refused = error.number == pdb::errUnreadableBook;
    report(error, operation, !refused);
    if (refused)
        tellUser(m_parent,
                 QStringLiteral("The book \"%1\" cannot be read.\r\n\r\n%2")
                     .arg(QDir::toNativeSeparators(FileName), QString::fromStdString(error.description)),
                 Prompts::Icon::Exclamation);
}

// Decided from the path alone, without opening the file: anything whose format is not plain Text
// counts as a book.
bool cRuroRAR::isBook(const QString& FileName) {
    return convert::formatOfPath(localPath(FileName)) != convert::BookFormat::Text;
}

bool cRuroRAR::BookExport(const QString& FileName, const std::vector<pdb::Document>& Documents) {
    const std::string path = localPath(FileName);
    // A path whose extension exportFormatOfPath does not recognise is written as EPUB.
    const auto format = convert::exportFormatOfPath(path).value_or(convert::ExportFormat::Epub);
    convert::ExportReport done;
    const pdb::Status written = convert::exportDocuments(Documents, path, format, {}, &done);
    if (!written) {
        report(written.error(), "BookExport");
        return false;
    }
    // Links left out do not fail the export: the user is told of them, and the function still
    // returns true.
    if (!done.leftOutLinks.empty()) {
        QStringList lines;
        for (const convert::LeftOutLink& left : done.leftOutLinks)
            lines << QString::fromStdString(convert::describeLeftOutLink(left)) + '.';
        const size_t count = done.leftOutLinks.size();
        // For count 1 the sentence reads "1 link could not be carried ... and was written"; for 3
        // it reads "3 links ... were written".
        tellUser(m_parent,
                 QStringLiteral("%1 link%2 could not be carried into the book and %3 written as plain text:\r\n\r\n%4")
                     .arg(count)
                     .arg(count == 1 ? QString() : QStringLiteral("s"))
                     .arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                     .arg(asMessageList(lines)),
                 Prompts::Icon::Information);
    }
    return true;
}

// The files are read in the order given. The first unreadable file stops the whole export before
// anything is written, so a partial book is never produced.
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
