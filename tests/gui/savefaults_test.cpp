// Faults on disk met by the window's Save and by reading a document: each is reported
// and logged, leaves the files on disk and the document in the window as they were,
// and the window goes on working.

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "FileSizeLimit.h"
#include "MainWindowTest.h"
#include "WriteFault.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

constexpr QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// The document of the tests: text over several records, bookmarks and links.
pdb::Document alpha() {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i) text += "Line " + std::to_string(i) + " of the book.\r\n";
    return {"Alpha", text, {{"Start", 0}, {"Later", 5000}}, {{5, 2, 5000, "Alpha"}, {100, 4, 0, "Beta"}}};
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// What the window holds of the current document.
struct Shown {
    std::string text;
    QStringList bookmarks, links;
    QString file;
    bool operator==(const Shown& o) const {
        return text == o.text && bookmarks == o.bookmarks && links == o.links && file == o.file;
    }
};

using Make = std::function<void(const QString& book)>;

class SaveFaultsTest : public MainWindowTest {
protected:
    QString books() const { return file("books"); }
    QString book() const { return file("books/a.pdb"); }

    // A fresh window showing books/a.pdb, edited.
    void openEdited() {
        QDir(books()).removeRecursively();
        QDir().mkpath(books());
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(book()).toStdString(), alpha()).ok());
        showNewWindow();
        open({book()});
        w->editor()->setSelStart(0);
        w->editor()->setSelAnsiText("Edited. ");
        ASSERT_TRUE(w->documentChanged());
    }

    Shown shown() const {
        return {w->editor()->ansiText(), bookmarkRows(*w->bookmarksPane()), linkRows(*w->linksPane()), w->shownFile()};
    }

    // Every entry under books/ with its kind, inode and bytes.
    QStringList onDisk() const {
        QStringList entries;
        QDirIterator it(books(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QString entry = info.filePath() + " " + QString::number(inodeOf(info.filePath()));
            if (info.isSymLink())
                entry += " -> " + info.symLinkTarget();
            else if (info.isFile()) {
                QFile f(info.filePath());
                f.open(QIODevice::ReadOnly);
                entry += " " + QString::fromLatin1(f.readAll().toHex());
            } else {
                entry += info.isDir() ? " folder" : " other";
            }
            entries << entry;
        }
        entries.sort();
        return entries;
    }

    QStringList lastLogFields() const {
        QFile log(file("Error.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
        return lines.isEmpty() ? QStringList() : lines.last().split('\t');
    }

    // Save As to a fresh path works, and holds what the window shows.
    void expectSaveElsewhereWorks() {
        const QString elsewhere = file("elsewhere.pdb");
        QFile::remove(elsewhere);
        const Shown before = shown();
        prompts.expect(ScriptedPrompts::Save).giving(elsewhere);
        w->actions().saveAsAction->trigger();
        EXPECT_FALSE(w->documentChanged());
        EXPECT_EQ(w->shownFile(), elsewhere);
        const pdb::Document written = readBack(elsewhere);
        EXPECT_EQ(written.text, before.text);
        EXPECT_EQ(written.bookmarks.size(), size_t(before.bookmarks.size()));
        EXPECT_EQ(written.links.size(), size_t(before.links.size()));
    }

    void restoreFolder() { QFile::setPermissions(books(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
};

void readOnlyFolder(const QString& book) { QFile::setPermissions(QFileInfo(book).path(), kReadOnlyFolder); }
void readOnlyFile(const QString& book) { QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup); }
void folderInstead(const QString& book) {
    QFile::remove(book);
    QDir().mkdir(book);
}
void pipeInstead(const QString& book) {
    QFile::remove(book);
    ::mkfifo(QFile::encodeName(book).constData(), 0666);
}
void linkToReadOnlyFile(const QString& book) {
    const QString target = QFileInfo(book).path() + "/read-only.pdb";
    QFile::rename(book, target);
    readOnlyFile(target);
    QFile::link("read-only.pdb", book);
}
void nothing(const QString&) {}

struct SaveFault {
    const char* what;
    Make make;
    int number;
    const char* message;    // the reporter's main text for the number
    size_t fileSizeLimit;   // 0: none
};

// A save that fails keeps the old file byte for byte, the document in the window and
// its changed state, and leaves no temporary file.
TEST_F(SaveFaultsTest, AFailedSaveKeepsTheFileAndTheDocument) {
    const SaveFault faults[] = {
        {"a full disk", nothing, 57, "Selected disk is full.", 3000},
        {"a full disk in a read-only folder", readOnlyFolder, 57, "Selected disk is full.", 3000},
        {"a read-only file", readOnlyFile, 54, "Can't open file for selected type of access.", 0},
        {"a read-only file behind a link", linkToReadOnlyFile, 54, "Verify that file is not read only.", 0},
        {"a folder in place of the file", folderInstead, 53, "it is a folder, not a file", 0},
        {"a pipe in place of the file", pipeInstead, 52, "Selected file name is invalid.", 0},
    };
    for (const SaveFault& f : faults) {
        SCOPED_TRACE(f.what);
        openEdited();
        f.make(book());
        const QStringList disk = onDisk();
        const Shown before = shown();
        prompts.expect(ScriptedPrompts::Message).containing(f.message);
        if (f.fileSizeLimit) {
            FileSizeLimit limit(f.fileSizeLimit);
            w->actions().saveAction->trigger();
        } else {
            w->actions().saveAction->trigger();
        }
        ASSERT_FALSE(prompts.shown().empty());
        const auto& report = prompts.shown().back();
        EXPECT_EQ(report.title, "Error Handler");
        EXPECT_TRUE(report.text.contains("Error Number: \t" + QString::number(f.number))) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains("Module: \t\tcRuroRAR.DocumentWrite")) << report.text.toStdString();
        const QStringList logged = lastLogFields();
        EXPECT_EQ(logged.value(1), QString::number(f.number));
        EXPECT_EQ(logged.value(3), "cRuroRAR.DocumentWrite");
        EXPECT_EQ(logged.value(4), book());
        EXPECT_EQ(onDisk(), disk);
        EXPECT_TRUE(shown() == before);
        EXPECT_TRUE(w->documentChanged());
        restoreFolder();
        expectSaveElsewhereWorks();
    }
}

// Where the folder may not be written the file itself takes the document; a link
// stays a link to the file it names.
TEST_F(SaveFaultsTest, ReadOnlyFolderAndLinksAreSavedThrough) {
    const struct {
        const char* what;
        Make make;
        bool link;
    } cases[] = {
        {"a read-only folder", readOnlyFolder, false},
        {"a link to a file in a read-only folder",
         [](const QString& book) {
             const QString real = QFileInfo(book).path() + "/real/a.pdb";
             QDir().mkpath(QFileInfo(real).path());
             QFile::rename(book, real);
             QFile::link("real/a.pdb", book);
             readOnlyFolder(real);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openEdited();
        c.make(book());
        const QString written = QFileInfo(book()).canonicalFilePath();
        const ino_t inode = inodeOf(written);
        const QStringList names = QDir(QFileInfo(written).path()).entryList(QDir::AllEntries | QDir::Hidden);
        const Shown before = shown();
        w->actions().saveAction->trigger();
        EXPECT_FALSE(w->documentChanged());
        EXPECT_EQ(readBack(book()).text, before.text);
        EXPECT_EQ(inodeOf(written), inode);
        EXPECT_EQ(QDir(QFileInfo(written).path()).entryList(QDir::AllEntries | QDir::Hidden), names);
        EXPECT_EQ(QFileInfo(book()).isSymLink(), c.link);
        EXPECT_TRUE(shown() == before);
        QFile::setPermissions(QFileInfo(written).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// An input/output error that stops the save in place and the write-back too: the user
// is told that the file is damaged and what to do, the document stays in the window,
// and saving again once the fault is gone mends the file.
TEST_F(SaveFaultsTest, AFileThatCouldNotBePutBackIsNamedAsDamaged) {
    openEdited();
    readOnlyFolder(book());
    const Shown before = shown();
    prompts.expect(ScriptedPrompts::Message).containing("Selected disk is full.");
    prompts.expect(ScriptedPrompts::Message).containing("is damaged");
    {
        WriteFault fault(QFile::encodeName(book()).constData(), 100);
        ASSERT_TRUE(fault.armed());
        w->actions().saveAction->trigger();
    }
    EXPECT_EQ(prompts.shown().back().title, "Quillet");
    EXPECT_TRUE(prompts.shown().back().text.contains(book()));
    EXPECT_EQ(lastLogFields().value(1), "57");
    EXPECT_TRUE(lastLogFields().value(2).contains("The file is damaged"));
    EXPECT_TRUE(shown() == before);
    EXPECT_TRUE(w->documentChanged());

    w->actions().saveAction->trigger();
    EXPECT_FALSE(w->documentChanged());
    EXPECT_EQ(readBack(book()).text, before.text);
    restoreFolder();
}

// A document that vanishes, or becomes a folder or a pipe, between the listing and the
// reading is reported; nothing is created in its place and the other documents work.
TEST_F(SaveFaultsTest, ADocumentGoneBeforeItIsReadIsReported) {
    const struct {
        const char* what;
        Make make;
        int number;
    } cases[] = {
        {"vanished", [](const QString& b) { QFile::remove(b); }, 53},
        {"a folder", folderInstead, 53},
        {"a pipe", pipeInstead, 52},
        {"a dangling link", [](const QString& b) { QFile::remove(b); QFile::link("gone.pdb", b); }, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openEdited();
        const QString other = file("books/b.pdb");
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(other).toStdString(), {"Beta", "beta", {}, {}}).ok());
        open({other});
        ASSERT_EQ(w->documentsList()->TextMatrix(2, 2), other);
        c.make(other);
        const QStringList disk = onDisk();
        prompts.expect(ScriptedPrompts::Message).containing("Save changes").answering(Prompts::Answer::No);
        prompts.expect(ScriptedPrompts::Message).containing("Error Number: \t" + QString::number(c.number));
        clickCell(w->documentsList(), 2, 0);
        EXPECT_EQ(lastLogFields().value(1), QString::number(c.number));
        EXPECT_EQ(lastLogFields().value(3), "cRuroRAR.DocumentRead");
        EXPECT_FALSE(w->editor()->isEnabled());
        prompts.expect(ScriptedPrompts::Message).containing("could not be read");
        w->actions().saveAction->trigger();
        EXPECT_EQ(onDisk(), disk);

        clickCell(w->documentsList(), 1, 0);
        EXPECT_TRUE(w->editor()->isEnabled());
        EXPECT_EQ(w->editor()->ansiText(), alpha().text);
        w->editor()->setSelStart(0);
        w->editor()->setSelAnsiText("More. ");
        w->actions().saveAction->trigger();
        EXPECT_FALSE(w->documentChanged());
        EXPECT_EQ(readBack(book()).text, "More. " + alpha().text);
    }
}

}  // namespace
