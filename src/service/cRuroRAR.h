#pragma once
// The file service of the program: every operation on Palm document files, between the
// format core and the widgets it is handed. Each operation reports its own failure
// through its own error reporter and answers False (or the empty name).

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/document.h"
#include "core/headings.h"
#include "core/text_change.h"
#include "core/text_encoding.h"
#include "service/cGlobError.h"

namespace pdb {
struct Error;
class MarkModel;
struct ReadWarning;
}
class Grid;
class QWidget;
class RichEditor;

class cRuroRAR {
public:
    // The colour the text of every link is shown in.
    static constexpr QRgb LinkColour = qRgb(0, 0, 255);

    explicit cRuroRAR(QWidget* parent = nullptr);

    // Reads a document file: its text into the editor, its bookmarks and links, each list
    // sorted by position, into `marks`, showing a progress dialog when that takes long.
    // On failure the editor is empty and `marks` as it was; a text longer than
    // MaxTextLength is such a failure.
    // Bookmark and link records cut short are left out (or kept, see pdb::markKind) and
    // named, the first few of them and how many more, in one message to the user and one
    // Error.log line; the read still succeeds.
    bool DocumentRead(const QString& FileName, RichEditor* txt, pdb::MarkModel& marks);
    // Writes `doc` as the document file `FileName`.
    bool DocumentWrite(const QString& FileName, const pdb::Document& doc);
    // Cuts a text file, its bytes read in `Encoding`, into new documents in `Directory`,
    // each below `maxSize` bytes, showing a progress dialog when that takes long, and
    // tells the user how many characters were replaced by "?" when there were any. The
    // dialog's Cancel stops the cut: while the documents are made nothing is written;
    // while they are written the documents written so far stay, whole, and no other is
    // written. A cancelled cut answers True. `Written`, when given, receives the paths of
    // the files written, in order; it is emptied when the cut fails (a failure leaves
    // every file as it was). With `Headings`, each document gets a bookmark for each
    // heading in its text. An EPUB, HTML or Markdown book (by its extension) is cut with
    // its own bookmarks and links instead, the same way: its reading, the building of the
    // series and each document made and written are shown, and Cancel stops it alike.
    // Before any file that exists is written over, the user is asked once, told how many
    // of the files exist and the first of them, and warned when one of them is
    // `UnsavedFile` (a document open with changes not saved); No writes nothing and
    // answers True, as Cancel does.
    bool DocumentLoad(const QString& FileName, const QString& Directory, const QString& Document, int maxSize,
                      QStringList* Written = nullptr, pdb::TextEncoding Encoding = pdb::TextEncoding::Detect,
                      const pdb::HeadingRule* Headings = nullptr, const QString& UnsavedFile = QString());
    // Adds a row to `grd` for each of the first `numfiles` paths that is a Palm text
    // document not listed yet, then sorts the rows by name. The other paths, not listed
    // yet, are then named in one message, each with why it was not opened; a file that
    // could not be read is logged too, and makes the answer False once every path is
    // examined.
    bool DocumentFiles(const QStringList& filenames, int numfiles, Grid* grd);
    // The database name of a document file; the empty name for any other file.
    QString DocumentName(const QString& FileName);
    // The bookmarks of a document file, without its links, in file order; nothing when it
    // cannot be read.
    std::optional<std::vector<pdb::Bookmark>> DocumentBM(const QString& FileName);
    // Points the links in the files of every listed document, and of every document in
    // `Folder` when one is given, from `CurrName` to `NewName`, in all files or in none.
    // A file that cannot be read is passed over; those passed over are named, each with
    // why, in one message to the user, and logged. `Changed`, when given, receives the
    // files that a failure left changed because they could not be put back; it is emptied
    // otherwise.
    bool DocumentChgLinkName(Grid* grd, const QString& CurrName, const QString& NewName,
                             QStringList* Changed = nullptr, const QString& Folder = QString());

    // Writes `FileName` as the contents document `Name` of the series `Files` (in series
    // order): a line for each bookmark, linked to it.
    bool DocumentWriteContents(const QString& FileName, const QStringList& Files, const QString& Name);
    // Those of `Files` and of the documents in `Folder` (none when empty) that hold a link
    // into the document `Name`; nothing when the folder cannot be listed, which is
    // reported. A file that cannot be read is passed over and logged.
    std::optional<QStringList> DocumentsLinkingTo(const QString& Folder, const QStringList& Files, const QString& Name);
    // Moves the targets of the links in `Files` that point into `Name` through `Edits`,
    // in all files or in none.
    bool DocumentMoveLinkTargets(const QStringList& Files, const QString& Name, const std::vector<pdb::TextEdit>& Edits);
    // An EPUB, HTML or Markdown book read as one document named by its title (or its
    // file's name), its links leading into itself; the user is told of characters replaced
    // by "?". The book is read on a pool thread behind a progress dialog whose Cancel
    // answers nothing at once. Nothing after a failure, which is reported (a book that
    // cannot be read as a warning that says why), or for a book whose text is longer
    // than MaxTextLength, which sets `TooLong` (and is logged) for the caller to offer a
    // series instead.
    std::optional<pdb::Document> BookRead(const QString& FileName, bool& TooLong);
    // Writes the documents, in order, as one EPUB book or HTML page by the extension of
    // `FileName`; the second form reads them from their files.
    bool BookExport(const QString& FileName, const std::vector<pdb::Document>& Documents);
    bool BookExport(const QString& FileName, const QStringList& Files);

    // True for a file that Load File and Import read as a book: .epub, .html, .htm, .xhtml, .md.
    static bool isBook(const QString& FileName);

    static bool FileExists(const QString& path);
    // A path as the core takes it; the second form, each of a list.
    static std::string localPath(const QString& path);
    static std::vector<std::string> localPaths(const QStringList& paths);
    // The longest document name a file holds: its name field less the closing NUL.
    static const int MaxNameLength;
    // The longest text the editor takes (its positions are int, and each character costs
    // it several bytes); DocumentRead refuses a longer one with a message, BookRead
    // answers TooLong. Not const, so that tests can reach it with small texts.
    static int MaxTextLength;

    // The service's own error reporter.
    cGlobError& reporter() { return m_error; }


private:
    // Shows `error` (unless `display` is false) and logs it.
    void report(const pdb::Error& error, const char* operation, bool display = true);
    // The failure of DocumentLoad to cut the file `FileName`.
    void reportLoadFailure(const pdb::Error& error, const QString& FileName);
    // A failure to read the book `FileName` the user chose: a book that cannot be read is
    // a warning in words, anything else a failure of `operation`; logged either way.
    void reportBookFailure(const pdb::Error& error, const QString& FileName, const char* operation);
    // The names of those of `paths` that exist.
    static QStringList existingFileNames(const std::vector<std::string>& paths);
    // Whether DocumentLoad may write its `total` files over the `existing` ones: the
    // user's answer.
    bool mayReplaceFiles(const QStringList& existing, size_t total, const QString& unsavedName);
    void reportCutRecords(const QString& FileName, const std::vector<pdb::ReadWarning>& warnings);
    // The files DocumentChgLinkName could not read, whose links to `Name` it left alone.
    void reportLinksLeftNamed(const std::vector<pdb::Error>& unreadable, const QString& Name);

    QWidget* m_parent;
    cGlobError m_error;
};
