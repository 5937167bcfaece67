/*
 * Carries out the program's operations on document files. Each Qt path becomes a local byte path
 * through localPath, the pdb or convert functions do the work, and their results go into the
 * RichEditor, MarkModel or Grid the caller hands in. Every failure goes through report, which logs
 * it through the service's own cGlobError with the module "cRuroRAR.<operation>". Several
 * operations also tell the user in words and log the underlying errors without showing them. A
 * long operation holds a Prompts progress dialog and closes it before any message. Lists of files
 * that were passed over are shortened by asMessageList.
 */
#include "service/cRuroRAR.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "convert/book_split.h"
#include "core/catalogue.h"
#include "core/document.h"
#include "core/io/file_access.h"
#include "core/link_rename.h"
#include "core/mark_model.h"
#include "core/recbuild.h"
#include "core/splitter.h"
#include "service/MessageList.h"
#include "toolkit/Messages.h"
#include "toolkit/Prompts.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"

namespace {

// Decoding is quick beside filling the editor (for 5 MB of text tens of milliseconds
// against a few hundred), so it takes the first tenth of the steps; the progress
// dialog's estimate of the time left then roughly holds.
constexpr int kReadSteps = 1000;
// This is 100 thousandths: the decoding callback fills 0..100, and the editor fill takes the
// dialog from 100 to 900.
constexpr int kDecodedStep = kReadSteps / 10;

// The progress dialog of a cut shows the cut's steps in thousandths.
constexpr int kLoadSteps = 1000;

// The question before files of a series are replaced names this many of them by name, so
// that it stays one line.
constexpr int kNamedExisting = 2;

// A file passed over, as a message's list names it: its path, then `why` as one sentence.
QString passedOverLine(const QString& path, std::string why) {
    // Only one trailing period is dropped, and one is added back, so "it is locked." and "it is
    // locked" both become "\"path\": it is locked.".
    if (!why.empty() && why.back() == '.') why.pop_back();
    return QStringLiteral("\"%1\": %2.").arg(QDir::toNativeSeparators(path), QString::fromStdString(why));
}

}  // namespace

const int cRuroRAR::MaxNameLength = int(pdb::kNameFieldSize) - 1;
// At 256 MiB; DocumentRead compares the decoded text's byte size against it.
int cRuroRAR::MaxTextLength = 256 * 1024 * 1024;

cRuroRAR::cRuroRAR(QWidget* parent) : m_parent(parent), m_error(parent) {}

// Display can be turned off while logging always stays on; callers that have already told the user
// in words pass false so that no second box appears.
void cRuroRAR::report(const pdb::Error& error, const char* operation, bool display) {
    // The source path is decoded from the local file-name encoding, which is the reverse of
    // localPath.
    m_error.GlobError(QString::fromStdString(error.description), error.number,
                      QStringLiteral("cRuroRAR.") + QLatin1String(operation), QFile::decodeName(error.source.c_str()),
                      error.systemError, display, true);
}

bool cRuroRAR::DocumentRead(const QString& FileName, RichEditor* txt, pdb::MarkModel& marks) {
    // The editor is emptied before anything else, so every early return leaves it empty, while
    // `marks` is untouched until the read has succeeded.
    txt->setAnsiText(std::string());
    if (FileName.isEmpty()) return false;
    std::unique_ptr<Prompts::Progress> progress = Prompts::get().progress(
        m_parent, QStringLiteral("Reading %1...").arg(QFileInfo(FileName).fileName()), kReadSteps, false);
    pdb::Result<pdb::ReadDocument> read =
        pdb::readDocument(localPath(FileName), pdb::TextReading::Decode, [&progress](int done, int records) {
            // Maps records decoded to the first tenth of the dialog: 5 of 20 records gives
            // 5*100/20 = 25. The product is computed in qint64 so that a large record count cannot
            // overflow int.
            progress->advance(int(qint64(done) * kDecodedStep / records));
        });
    if (!read) {
        progress.reset();
        report(read.error(), "DocumentRead");
        return false;
    }
    pdb::Document& doc = read->document;
    // Over the limit, the user gets the explanation and the log gets the same failure without a
    // second box, which is why Display is false at 380.
    if (doc.text.size() > size_t(MaxTextLength)) {
        progress.reset();
        tellUser(m_parent,
                 QStringLiteral("The document \"%1\" holds %2 characters of text, more than the %3 that Quillet can "
                                "edit. It is not opened; quillet-tool can still read it.")
                     .arg(QDir::toNativeSeparators(FileName))
                     .arg(doc.text.size())
                     .arg(MaxTextLength),
                 Prompts::Icon::Exclamation);
        m_error.GlobError(QStringLiteral("Text too long to edit: %1 characters").arg(doc.text.size()), std::nullopt,
                          QStringLiteral("cRuroRAR.DocumentRead"), FileName, std::nullopt, false, true);
        return false;
    }
    txt->setAnsiText(doc.text);
    // Filling the editor is the slow part, so the dialog jumps from 100 to 900 only once
    // setAnsiText returns.
    progress->advance(kReadSteps * 9 / 10);
    // The bookmarks and links are moved out of `doc`, which is not used again.
    marks = pdb::MarkModel(std::move(doc.bookmarks), std::move(doc.links), doc.name);
    marks.sortBookmarks();
    marks.sortLinks();
    txt->setEnabled(true);
    txt->setSelStart(0);
    progress->advance(kReadSteps);
    progress.reset();
    // Warnings come after the dialog is gone and do not change the answer: the document is already
    // loaded.
    if (!read->warnings.empty()) reportCutRecords(FileName, read->warnings);
    return true;
}

void cRuroRAR::reportCutRecords(const QString& FileName, const std::vector<pdb::ReadWarning>& warnings) {
    QStringList cut;
    for (const pdb::ReadWarning& w : warnings) cut << QString::fromStdString(w.description);
    tellUser(m_parent,
             QStringLiteral("Bookmark or link records of the file \"%1\" are cut short:\r\n\r\n%2\r\n\r\n"
                            "The document is shown without the records left out; saving it writes it without them.")
                 .arg(QDir::toNativeSeparators(FileName), asMessageList(cut)),
             Prompts::Icon::Exclamation);
    // The log line names the same records without bullets, joined by "; ", and is not shown.
    m_error.GlobError(QStringLiteral("Records cut short, read with warnings: ") +
                          firstFew(cut, QString(), QStringLiteral("; ")),
                      std::nullopt, QStringLiteral("cRuroRAR.DocumentRead"), FileName, std::nullopt, false, true);
}

bool cRuroRAR::DocumentWrite(const QString& FileName, const pdb::Document& doc) {
    const pdb::Status written = pdb::writeDocument(localPath(FileName), doc);
    if (written) return true;
    // changedFiles is non-empty when the save stopped part-way and left the file on disk altered,
    // so the user gets a second message about the file itself.
    report(written.error(), "DocumentWrite");
    // The reporter's message for the failure's number says nothing of the file's state.
    if (!written.error().changedFiles.empty())
        tellUser(m_parent,
                 QStringLiteral("The file \"%1\" is damaged: the save stopped part-way and its old content could not "
                                "be written back.\r\n\r\nThe document is still here, unchanged. Save it again once "
                                "the fault is mended, or save it under another name with Save As.")
                     .arg(FileName),
                 Prompts::Icon::Exclamation);
    return false;
}

bool cRuroRAR::DocumentLoad(const QString& FileName, const QString& Directory, const QString& Document, int maxSize,
                            QStringList* Written, pdb::TextEncoding Encoding, const pdb::HeadingRule* Headings,
                            const QString& UnsavedFile) {
    // Filled in by the cut with the count of characters replaced, and checked only after a
    // successful cut.
    size_t replaced = 0;
    const QString label = QStringLiteral("Making documents from %1...").arg(QFileInfo(FileName).fileName());
    std::unique_ptr<Prompts::Progress> progress = Prompts::get().progress(m_parent, label, kLoadSteps, true);
    // Maps the cut's own progress to thousandths: 3 of 12 steps gives 250. The dialog's answer is
    // handed back to the cut.
    const auto advance = [&progress](size_t done, size_t total) {
        return progress->advance(int(double(done) / double(total) * kLoadSteps));
    };
    const std::string path = localPath(FileName), folder = localPath(Directory);
    const std::string base = ansitext::fromQString(Document);
    // Called by the cut with the paths it is about to write. With none of them existing, the cut
    // goes on without a question.
    const auto approve = [&](const std::vector<std::string>& paths) {
        const QStringList existing = existingFileNames(paths);
        if (existing.isEmpty()) return true;
        QString unsavedName;
        // QFileInfo equality finds the unsaved document even when it is named by a different but
        // equivalent path string.
        for (const std::string& path : paths)
            if (!UnsavedFile.isEmpty() && QFileInfo(QFile::decodeName(path.c_str())) == QFileInfo(UnsavedFile))
                unsavedName = QFileInfo(UnsavedFile).fileName();
        // A progress dialog that came up while the question is open would stand over it and
        // hide it: it goes while the question is asked, and a new one shows the rest.
        progress.reset();
        // On No the lambda answers false and no new dialog is made; on Yes a fresh dialog with the
        // same label shows the rest of the cut.
        if (!mayReplaceFiles(existing, paths.size(), unsavedName)) return false;
        progress = Prompts::get().progress(m_parent, label, kLoadSteps, true);
        return true;
    };
    // The extension decides the route: a book goes through convert with its detected format, and
    // any other file is split as text with the chosen encoding and headings.
    const auto cut = isBook(FileName)
                         ? convert::splitBookFile(path, convert::formatOfPath(path), folder, base, maxSize, &replaced,
                                                  advance, approve)
                         : pdb::splitTextFile(path, folder, base, maxSize, Encoding, &replaced, advance, Headings,
                                              approve);
    progress.reset();
    // Written is always cleared, but it is filled only from a successful cut.
    if (Written) {
        Written->clear();
        if (cut)
            for (const std::string& path : *cut) *Written << QFile::decodeName(path.c_str());
    }
    // The replacement notice appears only after a cut that succeeded.
    if (!cut) reportLoadFailure(cut.error(), FileName);
    else if (replaced > 0)
        tellUser(m_parent, QString::fromStdString(pdb::replacedCharactersMessage(replaced)),
                 Prompts::Icon::Exclamation);
    return bool(cut);
}

// Only the file names, without folders, are kept, because these go into the question.
QStringList cRuroRAR::existingFileNames(const std::vector<std::string>& paths) {
    QStringList existing;
    for (const std::string& path : paths)
        if (pdb::FileExists(path)) existing << QFileInfo(QFile::decodeName(path.c_str())).fileName();
    return existing;
}

bool cRuroRAR::mayReplaceFiles(const QStringList& existing, size_t total, const QString& unsavedName) {
    // More than two existing names shows the first two and ", ..."; otherwise all of them, ending
    // in ".".
    const QString names = existing.size() > kNamedExisting
                              ? existing.mid(0, kNamedExisting).join(QStringLiteral(", ")) + QStringLiteral(", ...")
                              : existing.join(QStringLiteral(", ")) + QStringLiteral(".");
    // In the singular text the lowest free markers are %2 and %3, so the arg calls at 487 fill the
    // total and then the names. In the plural, %1 is filled here first. Example: 3 of 5 existing
    // gives "3 of the 5 files exist: a, b, ... Replace them?".
    const QString question = existing.size() == 1 ? QStringLiteral("1 of the %2 files exists: %3 Replace it?")
                                                   : QStringLiteral("%1 of the %2 files exist: %3 Replace them?")
                                                         .arg(existing.size());
    const QString unsaved = unsavedName.isEmpty()
                                ? QString()
                                : QStringLiteral("\r\n\r\n%1 is open with changes that are not saved: replacing it "
                                                 "discards them.")
                                      .arg(unsavedName);
    return askQuestion(m_parent, question.arg(total).arg(names) + unsaved, Prompts::Buttons::YesNo) ==
           Prompts::Answer::Yes;
}

// A text file that is not there (nor its folder) is no fault of the program: the user is
// told so in words, and the log keeps the failure as it keeps any other.
void cRuroRAR::reportLoadFailure(const pdb::Error& error, const QString& FileName) {
    // An unreadable book is handed to reportBookFailure, which words it as a warning.
    if (error.number == pdb::errUnreadableBook) {
        reportBookFailure(error, FileName, "DocumentLoad");
        return;
    }
    // Only "no such file" on the very path the user gave gets the plain message; a missing file
    // anywhere else, or any other error, is reported as a failure.
    if (error.systemError != ENOENT || error.source != localPath(FileName)) {
        report(error, "DocumentLoad");
        return;
    }
    // The log keeps the failure, but the box shows the friendlier text below instead.
    report(error, "DocumentLoad", false);
    const QString text = FileName.isEmpty() ? QStringLiteral("No text file was given.")
                                            : QStringLiteral("The text file \"%1\" does not exist.")
                                                  .arg(QDir::toNativeSeparators(FileName));
    tellUser(m_parent, text, Prompts::Icon::Exclamation);
}

bool cRuroRAR::DocumentFiles(const QStringList& filenames, int numfiles, Grid* grd) {
    // Three columns: a blank first cell, the document name, and the path. The last column takes
    // the grid's width less column 1 and a 330-twip margin.
    grd->setCols(3);
    grd->setColWidth(0, 250);
    grd->setColWidth(1, 2500);
    grd->setColWidth(2, grd->WidthTwips() - grd->ColWidth(1) - 330);
    QStringList notOpened;
    bool allRead = true;
    // At most `numfiles` paths are taken, and never more than the list holds.
    for (int i = 0; i < numfiles && i < filenames.size(); ++i) {
        const QString& path = filenames[i];
        bool listed = false;
        // Row 0 is skipped; a path already in column 2, as judged by samePath, is neither examined
        // again nor named in the message.
        for (int r = 1; r < grd->Rows() && !listed; ++r) listed = samePath(grd->TextMatrix(r, 2), path);
        if (listed) continue;
        const auto entry = pdb::examineFile(localPath(path));
        if (!entry) {
            // An unreadable file is logged without a box and counted in the one message; it also
            // turns the answer and the message icon to failure.
            report(entry.error(), "DocumentFiles", false);
            notOpened << passedOverLine(path, "it could not be read: " + entry.error().description);
            allRead = false;
        } else if (entry->name) {
            grd->appendRow({QString(), ansitext::toQString(*entry->name), path});
        } else {
            // A file that was read but is not a document is named with the core's reason, and the
            // answer stays true.
            notOpened << passedOverLine(path, entry->notDocument);
        }
    }
    grd->setCol(1);
    // Rows are sorted by column 1, the document name, after all have been added.
    grd->SortString(1);
    if (!notOpened.isEmpty())
        tellUser(m_parent,
                 (notOpened.size() == 1 ? QStringLiteral("1 file was not opened:")
                                        : QStringLiteral("%1 files were not opened:").arg(notOpened.size())) +
                     QStringLiteral("\r\n\r\n") + asMessageList(notOpened),
                 allRead ? Prompts::Icon::Information : Prompts::Icon::Exclamation);
    return allRead;
}

QString cRuroRAR::DocumentName(const QString& FileName) {
    // Three outcomes: a read error is reported, a file that is not a document gets an information
    // box, and both of these answer the empty name.
    const auto name = pdb::documentName(localPath(FileName));
    if (!name) {
        report(name.error(), "DocumentName");
        return QString();
    }
    if (!*name) {
        tellUser(m_parent, QStringLiteral("This is not a recognized document file."), Prompts::Icon::Information);
        return QString();
    }
    return ansitext::toQString(**name);
}

std::optional<std::vector<pdb::Bookmark>> cRuroRAR::DocumentBM(const QString& FileName) {
    auto bookmarks = pdb::documentBookmarks(localPath(FileName));
    if (!bookmarks) {
        report(bookmarks.error(), "DocumentBM");
        return std::nullopt;
    }
    // The list is moved out of the result rather than copied.
    return std::move(*bookmarks);
}

bool cRuroRAR::DocumentChgLinkName(Grid* grd, const QString& CurrName, const QString& NewName,
                                   QStringList* Changed, const QString& Folder) {
    QStringList files;
    // The document paths are taken from column 2 of every row after row 0.
    for (int r = 1; r < grd->Rows(); ++r) files << grd->TextMatrix(r, 2);
    const std::vector<std::string> paths = localPaths(files);
    const std::string from = ansitext::fromQString(CurrName), to = ansitext::fromQString(NewName);
    std::vector<pdb::Error> unreadable;
    // With no Folder, only the listed files are changed; with one, the folder's documents are
    // changed as well, together with the listed paths.
    const pdb::Status renamed =
        Folder.isEmpty() ? pdb::renameLinkTargets(paths, from, to, &unreadable)
                         : pdb::renameLinkTargetsInFolder(localPath(Folder), from, to, paths, &unreadable);
    // Unreadable files are reported first, in their own message, whether or not the rename as a
    // whole succeeded.
    if (!unreadable.empty()) reportLinksLeftNamed(unreadable, CurrName);
    if (Changed) {
        Changed->clear();
        // Changed receives paths only when the rename failed, taken from the error's changedFiles.
        if (!renamed)
            for (const std::string& path : renamed.error().changedFiles) *Changed << QFile::decodeName(path.c_str());
    }
    if (!renamed) report(renamed.error(), "DocumentChgLinkName");
    return bool(renamed);
}

void cRuroRAR::reportLinksLeftNamed(const std::vector<pdb::Error>& unreadable, const QString& Name) {
    QStringList files;
    for (const pdb::Error& error : unreadable) {
        // Each unreadable file gets its own log line without a box, and all of them share the one
        // message below.
        report(error, "DocumentChgLinkName", false);
        files << passedOverLine(QFile::decodeName(error.source.c_str()), error.description);
    }
    tellUser(m_parent,
             (files.size() == 1 ? QStringLiteral("1 file could not be read; any links in it to \"%1\" were left "
                                                 "as they were:")
                                      .arg(Name)
                                : QStringLiteral("%1 files could not be read; any links in them to \"%2\" were "
                                                 "left as they were:")
                                      .arg(files.size())
                                      .arg(Name)) +
                 QStringLiteral("\r\n\r\n") + asMessageList(files),
             Prompts::Icon::Exclamation);
}

// Paths are encoded with Qt's local file-name encoding, which the core takes as bytes.
std::string cRuroRAR::localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::vector<std::string> cRuroRAR::localPaths(const QStringList& paths) {
    std::vector<std::string> local;
    local.reserve(size_t(paths.size()));
    for (const QString& path : paths) local.push_back(localPath(path));
    return local;
}

bool cRuroRAR::FileExists(const QString& path) { return pdb::FileExists(localPath(path)); }
