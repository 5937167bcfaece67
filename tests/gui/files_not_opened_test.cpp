// Files that Open passes over: each is named in one message after the documents are
// listed, with why it was not opened; the documents among them still open, and a file
// that could not be read is logged too.

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <functional>

#include "MainWindowTest.h"
#include "core/palm_values.h"
#include "toolkit/RichEditor.h"

namespace {

class FilesNotOpenedTest : public MainWindowTest {
protected:
    // Writes `bytes` as NAME in the test's folder.
    QString writeBytes(const QString& name, const pdb::Bytes& bytes) {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return out.fileName();
    }

    // A document whose header is then changed at `offset` to `patch`.
    QString writePatched(const QString& name, size_t offset, const QByteArray& patch) {
        pdb::Bytes bytes = *pdb::buildDocumentFile({"Patched", "some text", {}, {}});
        std::copy(patch.begin(), patch.end(), bytes.begin() + offset);
        return writeBytes(name, bytes);
    }

    // "name|path" for each row of the documents list.
    QStringList listed() const {
        QStringList rows;
        for (int r = 1; r < w->documentsList()->Rows(); ++r)
            rows << w->documentsList()->TextMatrix(r, 1) + "|" + w->documentsList()->TextMatrix(r, 2);
        return rows;
    }

    // The Open command answered with `paths`, expecting a message that is `text`.
    void openToldExactly(const QStringList& paths, const QString& text) {
        prompts.expect(ScriptedPrompts::Open).givingFiles(paths);
        prompts.expect(ScriptedPrompts::Message).exactly(text);
        w->actions().openAction->trigger();
    }

    QStringList logLines() {
        QFile log(file("Error.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
};

TEST_F(FilesNotOpenedTest, EachFilePassedOverIsNamedWithWhyAndTheDocumentsStillOpen) {
    struct Case {
        const char* what;
        std::function<QString()> make;
        QString why;           // after the path, or the start of it for a file that could not be read
        bool readFailure;
    };
    const Case cases[] = {
        {"another type", [&] { return writePatched("book.pdb", 60, "BOOK"); },
         "it is not a Palm text document: its type is \"BOOK\", not \"TEXt\".", false},
        {"type differing in case", [&] { return writePatched("lower.pdb", 60, "text"); },
         "it is not a Palm text document: its type is \"text\", not \"TEXt\".", false},
        {"type of unprintable bytes", [&] { return writePatched("zeros.pdb", 60, QByteArray("\0\x01\x7f\xe9", 4)); },
         "it is not a Palm text document: its type is \"????\", not \"TEXt\".", false},
        {"32768 records", [&] { return writePatched("many.pdb", 76, QByteArray("\x80\x00", 2)); },
         "it counts 32768 records, more than the 32767 a Palm database can hold.", false},
        {"65535 records", [&] { return writePatched("most.pdb", 76, QByteArray("\xff\xff", 2)); },
         "it counts 65535 records, more than the 32767 a Palm database can hold.", false},
        {"shorter than a header", [&] { return writeBytes("short.pdb", pdb::Bytes(77, 'x')); },
         "it is too short for a Palm database, 77 bytes.", false},
        {"empty", [&] { return writeBytes("empty.pdb", {}); }, "it is too short for a Palm database, 0 bytes.", false},
        {"a folder", [&] { QDir().mkdir(file("folder.pdb")); return file("folder.pdb"); },
         "it is a folder, not a file.", false},
        {"a dangling link", [&] { QFile::link(file("gone.pdb"), file("dangling.pdb")); return file("dangling.pdb"); },
         "it is a link to a file that does not exist.", false},
        {"a missing file", [&] { return file("missing.pdb"); }, "it does not exist.", false},
        {"a missing folder", [&] { return file("nowhere/missing.pdb"); }, "it does not exist.", false},
        {"a named pipe", [&] { ::mkfifo(QFile::encodeName(file("pipe.pdb")).constData(), 0600); return file("pipe.pdb"); },
         "it could not be read: '" + file("pipe.pdb") + "' is not a regular file.", true},
        {"a link to itself", [&] { QFile::link(file("loop.pdb"), file("loop.pdb")); return file("loop.pdb"); },
         "it could not be read: Cannot open '" + file("loop.pdb") + "': Too many levels of symbolic links.", true},
    };
    const QString alpha = write("alpha", {"Alpha", "alpha text", {}, {}});
    const QString beta = write("beta", {"Beta", "beta text", {}, {}});
    int logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showNewWindow();
        const QString path = c.make();
        openToldExactly({beta, path, alpha},
                        "1 file was not opened:\r\n\r\n- \"" + QDir::toNativeSeparators(path) + "\": " + c.why);
        EXPECT_EQ(prompts.pending(), 0u);
        EXPECT_EQ(prompts.shown().back().title, "Quillet");
        EXPECT_EQ(prompts.shown().back().icon,
                  c.readFailure ? Prompts::Icon::Exclamation : Prompts::Icon::Information);
        EXPECT_EQ(listed(), QStringList({"Alpha|" + alpha, "Beta|" + beta})) << "the files after it were examined";
        EXPECT_EQ(w->shownFile(), alpha);
        EXPECT_EQ(w->editor()->ansiText(), "alpha text");
        logged += c.readFailure ? 1 : 0;
        const QStringList log = logLines();
        ASSERT_EQ(log.size(), logged) << "only a file that could not be read is logged";
        if (c.readFailure) {
            EXPECT_TRUE(log.back().contains("\tcRuroRAR.DocumentFiles\t" + path + "\t"));
        }
    }
}

// Many files passed over at once make one message of bounded length, the documents
// among them listed first.
TEST_F(FilesNotOpenedTest, ManyFilesPassedOverAreCountedInOneMessage) {
    QStringList notes;
    for (int i = 0; i < 25; ++i) notes << writeBytes(QStringLiteral("note%1.txt").arg(i, 2, 10, QChar('0')), {});
    QStringList chosen = notes;
    chosen.insert(7, write("gamma", {"Gamma", "gamma text", {}, {}}));
    QString named;
    for (const QString& note : notes.mid(0, 10))
        named += "- \"" + QDir::toNativeSeparators(note) + "\": it is too short for a Palm database, 0 bytes.\r\n";
    openToldExactly(chosen, "25 files were not opened:\r\n\r\n" + named + "... and 15 more");
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(listed(), QStringList{"Gamma|" + file("gamma.pdb")});
    EXPECT_EQ(w->editor()->ansiText(), "gamma text");
}

// A file listed already is no file passed over; the message names only the others.
TEST_F(FilesNotOpenedTest, FilesAlreadyListedAreNotNamed) {
    const QString alpha = write("alpha", {"Alpha", "alpha text", {}, {}});
    open({alpha});
    openToldExactly({alpha, file("missing.pdb")}, "1 file was not opened:\r\n\r\n- \"" +
                                                      QDir::toNativeSeparators(file("missing.pdb")) +
                                                      "\": it does not exist.");
    EXPECT_EQ(listed(), QStringList{"Alpha|" + alpha});

    open({alpha});
    EXPECT_EQ(prompts.pending(), 0u);
}

}  // namespace
