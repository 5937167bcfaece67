// A document cut at every length inside its bookmark and link records: the reader, the
// check of quillet-tool and the window agree on what was cut short, the window says so
// once (naming the first few of many) and shows only whole marks, and a save writes no
// mark made of missing bytes.

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>

#include "MainWindowTest.h"
#include "core/palm_values.h"
#include "toolkit/RichEditor.h"

namespace {

class TruncationTest : public MainWindowTest {
protected:
    // The exit status of `quillet-tool check` on `path`.
    static int checkStatus(const QString& path) {
        // The macro holds the path of the tool to run, and `check` is its command for a file.
        QProcess check;
        check.start(QStringLiteral(QUILLET_TOOL), {QStringLiteral("check"), path});
        EXPECT_TRUE(check.waitForFinished(30000));
        // A crash or a kill gives -1, which matches neither expected status, so the test fails.
        return check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
    }

    void writeBytes(const QString& path, const pdb::Bytes& bytes, size_t size) {
        QFile out(path);
        // Opened with Truncate, so no bytes from a longer earlier cut can remain past `size`.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the first `size` bytes are written; this is how each cut is made.
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(size));
    }

    int logLines() {
        QFile log(file("Error.log"));
        // A missing log means nothing has been reported yet. Each entry ends in CR LF, so counting
        // CR LF pairs counts the entries.
        if (!log.open(QIODevice::ReadOnly)) return 0;
        return int(log.readAll().count("\r\n"));
    }
};

// One "offset+length>document" string per link row, built from columns 2, 3 and 5. This is the
// same form sortedLinks builds from a file.
QStringList linkPlaces(const Grid& grid) {
    QStringList rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows << grid.TextMatrix(r, 2) + "+" + grid.TextMatrix(r, 3) + ">" + grid.TextMatrix(r, 5);
    return rows;
}

QStringList sortedBookmarks(const pdb::Document& doc) {
    std::vector<pdb::Bookmark> marks = doc.bookmarks;
    // The sort is stable, so marks at the same position keep the file's order, and the pane is
    // expected to list them the same way.
    std::stable_sort(marks.begin(), marks.end(), [](auto& a, auto& b) { return a.position < b.position; });
    QStringList rows;
    for (const pdb::Bookmark& b : marks) rows << QString::fromStdString(b.caption) + "@" + QString::number(b.position);
    return rows;
}

QStringList sortedLinks(const pdb::Document& doc) {
    std::vector<pdb::Link> links = doc.links;
    std::stable_sort(links.begin(), links.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
    QStringList rows;
    for (const pdb::Link& l : links)
        rows << QString::number(l.offset) + "+" + QString::number(l.length) + ">" +
                    QString::fromStdString(l.targetDocument);
    return rows;
}

TEST_F(TruncationTest, ReaderCheckAndWindowAgreeOnEveryCut) {
    const pdb::Document doc{"Sweep", std::string(300, 'x') + "the end.",
                            {{"One", 10}, {"Two", 200}, {"Three", 307}},
                            {{0, 5, 1, "Elsewhere"}, {250, 20, 2, "Sweep"}}};
    // Read from the built file: the record count at byte 76, and the 8-byte entries that start at
    // byte 78, each with its record's start offset in its first four bytes. lastStart is where the
    // last record begins.
    const pdb::Bytes whole = *pdb::buildDocumentFile(doc);
    const size_t records = pdb::readU16(whole.data() + 76);
    const size_t lastStart = pdb::readU32(whole.data() + 78 + 8 * (records - 1));
    const QString path = file("cut.pdb");
    const std::string localPath = QFile::encodeName(path).toStdString();
    int reports = 0;
    // Every length from two bytes before the last record's start up to the whole file. The cut
    // first falls in the record before the last one and then at each byte of the last.
    for (size_t size = lastStart - 2; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        writeBytes(path, whole, size);
        const auto read = pdb::readDocument(localPath);
        // flagged means the reader failed or gave warnings. The check tool must exit with 1 for
        // exactly those cuts and with 0 otherwise.
        const bool flagged = !read.ok() || !read->warnings.empty();
        EXPECT_EQ(checkStatus(path), flagged ? 1 : 0);

        // A new window for each cut, so each file's messages are counted on their own.
        showNewWindow();
        prompts.expect(ScriptedPrompts::Open).givingFiles({path});
        // The expected message depends on how the reader fared: a failed read and a read with
        // warnings each have their own text.
        if (!read.ok())
            prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentRead");
        else if (flagged)
            prompts.expect(ScriptedPrompts::Message).containing("Bookmark or link records of the file");
        const size_t before = prompts.shown().size();
        w->actions().openAction->trigger();
        EXPECT_EQ(prompts.shown().size(), before + 1 + (flagged ? 1 : 0)) << "one message for each flagged file";
        // Error.log is kept across windows, so it must hold one line for each flagged cut so far.
        reports += flagged ? 1 : 0;
        EXPECT_EQ(logLines(), reports);
        // A file the reader rejects leaves the editor disabled, and there is nothing more to
        // compare.
        if (!read.ok()) {
            EXPECT_FALSE(w->editor()->isEnabled());
            continue;
        }
        // The cuts all lie past the text, so the whole text must be shown, and the panes must hold
        // exactly the marks the reader kept.
        EXPECT_EQ(w->editor()->ansiText(), doc.text);
        EXPECT_FALSE(w->documentChanged());
        EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), sortedBookmarks(read->document));
        EXPECT_EQ(linkPlaces(*w->linksPane()), sortedLinks(read->document));

        // The save must write only whole marks, so the file read back has no warnings and the
        // check tool accepts it.
        w->actions().saveAction->trigger();
        const auto saved = pdb::readDocument(localPath);
        ASSERT_TRUE(saved.ok());
        EXPECT_TRUE(saved->warnings.empty());
        EXPECT_EQ(sortedBookmarks(saved->document), sortedBookmarks(read->document));
        EXPECT_EQ(sortedLinks(saved->document), sortedLinks(read->document));
        EXPECT_EQ(checkStatus(path), 0);
    }
}

// A file whose bookmark records nearly all overlap: thousands cut short make one message
// that names the first few and counts the rest, and one Error.log line as short.
TEST_F(TruncationTest, ThousandsOfCutRecordsAreNamedFirstAndCounted) {
    pdb::Document doc{"Crowded", "the text of the book", {}, {}};
    // 4000 bookmarks at positions 0-19, repeating. The last one, i = 3999, sits at 19.
    for (int i = 0; i < 4000; ++i) doc.bookmarks.push_back({"Mark", i % 20});
    pdb::Bytes bytes = *pdb::buildDocumentFile(doc);
    const size_t records = pdb::readU16(bytes.data() + 76);
    // The bookmark records are taken to be the last 4000 records, so `first` is the index of the
    // first of them.
    const size_t first = records - doc.bookmarks.size();
    const uint32_t start = pdb::readU32(bytes.data() + 78 + 8 * first);
    // Each bookmark record starts 10 bytes after the one before, so that all but the last
    // hold 10 of their 20 bytes; the last is whole.
    for (size_t j = first; j < records; ++j) pdb::writeU32(bytes.data() + 78 + 8 * j, uint32_t(start + 10 * (j - first)));
    // After 3999 steps of 10 from `start`, `last` is where the final record now begins.
    const size_t last = start + 10 * (records - 1 - first);
    // The file's final 20 bytes, which are the last bookmark record, are copied to `last`. The
    // file is then cut right after them, so that record is the only whole one.
    std::copy(bytes.end() - 20, bytes.end(), bytes.begin() + last);
    const QString path = file("crowded.pdb");
    writeBytes(path, bytes, last + 20);

    QString cut;
    // The message names ten records, `first` to `first` + 9. The other 3989 of the 3999 cut
    // records are only counted.
    for (size_t j = first; j < first + 10; ++j)
        cut += QStringLiteral("- record %1 is cut short, 10 bytes, too few to hold a bookmark or a link; left out\r\n")
                   .arg(j);
    prompts.expect(ScriptedPrompts::Open).givingFiles({path});
    prompts.expect(ScriptedPrompts::Message)
        .exactly("Bookmark or link records of the file \"" + QDir::toNativeSeparators(path) + "\" are cut short:\r\n\r\n" +
                 cut + "... and 3989 more\r\n\r\n"
                 "The document is shown without the records left out; saving it writes it without them.");
    w->actions().openAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(w->editor()->ansiText(), doc.text);
    // Only the whole record survives: Mark at 19.
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Mark@19"});

    QFile log(file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Splitting at '\n' gives the single line and the empty piece after its line end.
    ASSERT_EQ(lines.size(), 2) << "one line";
    // The log names the same first ten records and counts the rest after "; ".
    EXPECT_TRUE(lines[0].contains(QStringLiteral("record %1 is cut short").arg(first + 9).toUtf8()));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("record %1 ").arg(first + 10).toUtf8()));
    EXPECT_TRUE(lines[0].contains("; ... and 3989 more\t"));
}

}  // namespace
