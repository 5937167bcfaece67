// The file service on real widgets: documents written by our own writer and by other tools
// read into the editor and a mark model, written back, and failures reported.

#include <QFile>
#include <QPalette>

#include "GuiTestSupport.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "service/cRuroRAR.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

// Returns the whole file as raw bytes, for comparing a file before and after an operation.
std::string readBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// Path of a shipped test file: the QUILLET_FIXTURES_DIR string literal is joined with "/" at
// compile time, and the Latin-1 name is appended.
QString fixture(const char* name) { return QStringLiteral(QUILLET_FIXTURES_DIR "/") + QLatin1String(name); }

// Each test gets its own editor, mark model, file grid and service, and the service is handed the
// widgets on each call.
class ServiceTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The grid starts with three columns and one row; the listing test expects that row to
        // stay at index 0, with documents from row 1 on.
        grdFiles.setCols(3);
        grdFiles.setRows(1);
        // Failures are logged to Error.log under this folder, which logLines reads back; the
        // folder is created here because the reporter writes into it.
        service.reporter().setLogLocation(file("log"));
        QDir().mkpath(file("log"));
    }

    // Writes doc with the library writer rather than the service, so reads are tested against
    // files the service did not make. A failed write is recorded, but the path is still returned.
    QString write(const QString& name, const pdb::Document& doc) {
        const QString path = file(name);
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    // An absent log yields an empty list. Entries end in CRLF, and SkipEmptyParts drops the empty
    // piece after the last one. Entries are tab separated, with the error number in field 1 and
    // the failing routine in field 3.
    QStringList logLines() {
        QFile log(file("log/Error.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    RichEditor txt;
    pdb::MarkModel marks;
    Grid grdFiles;
    cRuroRAR service;
};

TEST_F(ServiceTest, ReadsFilesOfOtherWritersIntoTheWidgets) {
    const std::string sample = readBytes(fixture("sample.txt"));
    // The same editor and mark model take every file in turn, so each read must replace what the
    // previous one left.
    for (const char* name : {"txt2pdbdoc-v2.pdb", "txt2pdbdoc-v1.pdb", "calibre-v2.pdb", "peer-plain-v1.pdb"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(service.DocumentRead(fixture(name), &txt, marks));
        EXPECT_EQ(txt.ansiText(), sample);
        EXPECT_TRUE(txt.isEnabled());
        EXPECT_EQ(txt.selStart(), 0);
        EXPECT_EQ(txt.selLength(), 0);
    }
    // This fixture has four bookmarks, two of them far into the text at 4096 and 9990.
    ASSERT_TRUE(service.DocumentRead(fixture("peer-bookmarks-v2.pdb"), &txt, marks));
    ASSERT_EQ(marks.bookmarks().size(), 4u);
    const std::string captions[] = {"Start", "Second line", "Sixteen chars!!!", "Near the end"};
    const int32_t positions[] = {0, 58, 4096, 9990};
    for (size_t i = 0; i < marks.bookmarks().size(); ++i) {
        EXPECT_EQ(marks.bookmarks()[i], (pdb::Bookmark{captions[i], positions[i]}));
        // The position names the same character in the editor as in the file.
        txt.setSelStart(positions[i]);
        txt.setSelLength(1);
        EXPECT_EQ(txt.selAnsiText(), sample.substr(size_t(positions[i]), 1));
    }
    // The bookmark fixture has no links, and none may be left over from the earlier files.
    EXPECT_TRUE(marks.links().empty());
}

TEST_F(ServiceTest, SortsMarksByPosition) {
    pdb::Document doc{"Marks", "The quick brown fox jumps over the lazy dog", {}, {}};
    doc.bookmarks = {{"Fox", 16}, {"Start", 0}, {"Dog", 40}};
    doc.links = {{35, 4, 7, "Other"}, {4, 5, 0, "Marks"}, {40, 3, 12, "Third"}};
    ASSERT_TRUE(service.DocumentRead(write("marks.pdb", doc), &txt, marks));

    // Bookmarks given at 16, 0, 40 come back as 0, 16, 40, and links are ordered by offset 4, 35,
    // 40 whatever their target.
    EXPECT_EQ(marks.bookmarks(), (std::vector<pdb::Bookmark>{{"Start", 0}, {"Fox", 16}, {"Dog", 40}}));
    EXPECT_EQ(marks.links(), (std::vector<pdb::Link>{{4, 5, 0, "Marks"}, {35, 4, 7, "Other"}, {40, 3, 12, "Third"}}));
    // The model takes the document's name as its own, so the link whose target is "Marks" points
    // into this document.
    EXPECT_EQ(marks.ownName(), "Marks");
    EXPECT_TRUE(marks.isOwnTarget(marks.links()[0]));
}

TEST_F(ServiceTest, ReadingTwiceGivesTheSameMarks) {
    pdb::Document linked{"A", "linked text here", {{"B", 3}}, {{0, 6, 0, "A"}}};
    pdb::Document plain{"B", "plain text only", {}, {}};
    const QString a = write("a.pdb", linked), b = write("b.pdb", plain);
    ASSERT_TRUE(service.DocumentRead(a, &txt, marks));
    // A second read of the same file still leaves one bookmark and one link, so a read replaces
    // the marks rather than adding to them; reading b then empties both.
    ASSERT_TRUE(service.DocumentRead(a, &txt, marks));
    EXPECT_EQ(marks.bookmarks().size(), 1u);
    EXPECT_EQ(marks.links().size(), 1u);
    ASSERT_TRUE(service.DocumentRead(b, &txt, marks));
    EXPECT_TRUE(marks.bookmarks().empty());
    EXPECT_TRUE(marks.links().empty());
}

TEST_F(ServiceTest, EveryByteSurvivesReadEditAndSave) {
    std::string text;
    // All 256 byte values, followed by CRLF, a lone CR, LF then CR, and two CRLFs in a row, so no
    // line ending may be normalised.
    for (int i = 0; i < 256; ++i) text += char(i);
    text += "line\r\nlone\rcr\n\rmixed\r\n\r\n";
    text += std::string(5000, 'x');  // spans two records
    // find("lone") + 4 is the index of the lone carriage return right after "lone".
    pdb::Document doc{"Bytes", text, {{"Lone CR", int32_t(text.find("lone") + 4)}}, {}};
    ASSERT_TRUE(service.DocumentRead(write("bytes.pdb", doc), &txt, marks));
    ASSERT_EQ(txt.ansiText(), text);
    // The editor's length counts bytes, so each CR and LF counts once, as in the file.
    ASSERT_EQ(txt.textLength(), int(text.size()));

    // The bookmark's position names the carriage return in the editor too.
    txt.setSelStart(marks.bookmarks()[0].position);
    txt.setSelLength(1);
    EXPECT_EQ(txt.selAnsiText(), "\r");

    // An edit elsewhere leaves every other byte as it was.
    txt.setSelStart(int(text.size()));
    // The "!" goes at the very end, after the bookmark, so the bookmark's position must not shift.
    txt.setSelAnsiText("!");
    const QString saved = file("saved.pdb");
    // DocumentWrite is given the document to save, built here from the editor text and the marks
    // as read.
    ASSERT_TRUE(service.DocumentWrite(saved, {"Bytes", txt.ansiText(), marks.bookmarks(), marks.links()}));
    // Read back with the library reader, so the check does not depend on the service reading its
    // own output.
    const auto back = pdb::readDocument(QFile::encodeName(saved).toStdString());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->document.text, text + "!");
    ASSERT_EQ(back->document.bookmarks.size(), 1u);
    EXPECT_EQ(back->document.bookmarks[0].position, doc.bookmarks[0].position);
}

TEST_F(ServiceTest, WritesTheDocumentAsItStands) {
    const QString path = file("out.pdb");
    // The given document is stored as is: a name with a non-ASCII byte, a bookmark at position 0
    // and one link must all come back unchanged.
    ASSERT_TRUE(service.DocumentWrite(
        path, {"Caf\xe9", "Some text to link to.", {{"First", 5}, {"No number", 0}}, {{5, 4, 0, "Other"}}}));
    const auto back = pdb::readDocument(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->document.name, "Caf\xe9");
    ASSERT_EQ(back->document.bookmarks.size(), 2u);
    EXPECT_EQ(back->document.bookmarks[1].position, 0);
    ASSERT_EQ(back->document.links.size(), 1u);
    EXPECT_EQ(back->document.links[0].targetDocument, "Other");
    EXPECT_EQ(back->document.links[0].offset, 5);
}

// One failing read: the file name, how to make the file, the error number expected in the log, and
// text the message must contain.
struct FailureCase {
    const char* name;
    std::function<void(const QString& path)> make;
    int number;
    const char* mainText;
};

TEST_F(ServiceTest, ReadFailuresAreReportedLoggedAndCreateNothing) {
    // Forty 'z' bytes, too short to be a document file.
    auto garbage = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(40, 'z'));
    };
    auto badCompression = [this](const QString& path) {
        pdb::Document doc{"X", "some text", {}, {}};
        auto bytes = *pdb::buildDocumentFile(doc);
        // A 32-bit value at byte 78 is taken as the start of record0, and the byte after that
        // start is set to 9; the read must then report unsupported compression.
        const size_t record0 = pdb::readU32(bytes.data() + 78);
        bytes[record0 + 1] = 9;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    };
    const FailureCase cases[] = {
        {"missing.pdb", [](const QString&) {}, 53, "Untrapped error: "},
        {"short.pdb", garbage, 62, "Selected file has a nonstandard end-of-file marker"},
        {"v9.pdb", badCompression, 1002, "Untrapped error: Unsupported compression"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        c.make(path);
        const bool existed = QFile::exists(path);
        // The expected message is set up before the call, because DocumentRead shows it while
        // running.
        prompts.expect(ScriptedPrompts::Message).containing(c.mainText);
        EXPECT_FALSE(service.DocumentRead(path, &txt, marks));
        ASSERT_FALSE(prompts.shown().empty());
        // Failures go through a handler titled "Error Handler" whose text names the routine that
        // failed.
        EXPECT_EQ(prompts.shown().back().title, "Error Handler");
        EXPECT_TRUE(prompts.shown().back().text.contains("cRuroRAR.DocumentRead"));
        // A failed read neither creates an absent file nor removes an existing one.
        EXPECT_EQ(QFile::exists(path), existed);
        const QStringList lines = logLines();
        ASSERT_FALSE(lines.isEmpty());
        // The newest log line must hold this case's number and the routine's name.
        EXPECT_EQ(lines.back().split('\t').value(1), QString::number(c.number));
        EXPECT_EQ(lines.back().split('\t').value(3), "cRuroRAR.DocumentRead");
    }
    // Three failures make exactly three log lines, so each failure is logged once.
    EXPECT_EQ(logLines().size(), 3);
}

TEST_F(ServiceTest, AnEmptyNameEmptiesTheEditorAndReportsNothing) {
    txt.setAnsiText("old");
    marks.appendBookmark({"kept", 1});
    // An empty name returns false and empties the editor, but it leaves the marks as they were and
    // shows no message.
    EXPECT_FALSE(service.DocumentRead(QString(), &txt, marks));
    EXPECT_EQ(txt.textLength(), 0);
    EXPECT_EQ(marks.bookmarks().size(), 1u);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ServiceTest, ListsDocumentsOnceInNameOrder) {
    // Names "apple" and "Zebra" show that the order compares case, with upper case first.
    const QString lower = write("lower.pdb", {"apple", "a", {}, {}});
    const QString upper = write("upper.pdb", {"Zebra", "z", {}, {}});
    const QString other = file("other.pdb");
    {
        // This file is the second of the two that the message reports as not opened, along with
        // missing.pdb.
        auto bytes = *pdb::buildDocumentFile({"Other", "o", {}, {}});
        std::copy_n("text", 4, bytes.begin() + 60);  // type differs only in case
        QFile f(other);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // lower appears twice but is listed once, and other and missing.pdb fail together in a single
    // message.
    const QStringList paths = {lower, upper, other, file("missing.pdb"), lower};
    prompts.expect(ScriptedPrompts::Message).containing("2 files were not opened:");
    ASSERT_TRUE(service.DocumentFiles(paths, paths.size(), &grdFiles));
    // Listing upper again adds no row and shows no message.
    ASSERT_TRUE(service.DocumentFiles({upper}, 1, &grdFiles));
    // Row 0 stays, and the two documents take rows 1 and 2, with the name in column 1 and the path
    // in column 2.
    ASSERT_EQ(grdFiles.Rows(), 3);
    EXPECT_EQ(grdFiles.TextMatrix(1, 1), "Zebra");  // upper case sorts first
    EXPECT_EQ(grdFiles.TextMatrix(2, 1), "apple");
    EXPECT_EQ(grdFiles.TextMatrix(2, 2), lower);
    EXPECT_EQ(grdFiles.ColWidth(1), 2500);
    // Column 1 is fixed at 2500, and column 2 takes the grid width left after that and a further
    // 330.
    EXPECT_EQ(grdFiles.ColWidth(2), grdFiles.WidthTwips() - 2500 - 330);
    EXPECT_EQ(prompts.shown().size(), 1u);
    // Listing a missing path does not create it.
    EXPECT_FALSE(QFile::exists(file("missing.pdb")));
}

TEST_F(ServiceTest, NamesAndBookmarksOfFilesNotOpen) {
    const QString path = write("b.pdb", {"Booked", "text", {{"One", 3}, {"Two", 1}}, {{0, 2, 0, "X"}}});
    // DocumentName gets the stored name of a file that is not open in the editor.
    EXPECT_EQ(service.DocumentName(path), "Booked");

    QFile::copy(fixture("sample.txt"), file("plain.txt"));
    prompts.expect(ScriptedPrompts::Message).exactly("This is not a recognized document file.");
    // A file that is not a document gives an empty name and an information message titled
    // "Quillet" instead of the error handler.
    EXPECT_EQ(service.DocumentName(file("plain.txt")), QString());
    EXPECT_EQ(prompts.shown().back().title, "Quillet");
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);

    // DocumentBM keeps file order, 3 before 1, where DocumentRead sorts, and its result tests
    // false when the file can't be read.
    const auto bookmarks = service.DocumentBM(path);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->size(), 2u);
    EXPECT_EQ((*bookmarks)[0].caption, "One");
    EXPECT_EQ((*bookmarks)[0].position, 3);
    EXPECT_EQ((*bookmarks)[1].caption, "Two");
    EXPECT_EQ((*bookmarks)[1].position, 1);

    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentBM");
    // A missing file gives an empty result and a handler message naming cRuroRAR.DocumentBM.
    EXPECT_FALSE(service.DocumentBM(file("gone.pdb")));
}

TEST_F(ServiceTest, RenamesLinkTargetsInEveryListedFile) {
    const QString a = write("a.pdb", {"A", "text of a", {}, {{0, 4, 0, "Old"}, {5, 2, 0, "Else"}}});
    const QString b = write("b.pdb", {"B", "text of b", {}, {{0, 4, 3, "old"}}});
    // Grid rows are tab separated: an empty first cell, the document name, then its path.
    grdFiles.AddItem("\tA\t" + a);
    // This row has no path, so there is no file behind it to change.
    grdFiles.AddItem("\tNew Document\t");
    grdFiles.AddItem("\tB\t" + b);
    // "Old" also matches b's "old", so the rename ignores case, while "Else" stays as it was.
    ASSERT_TRUE(service.DocumentChgLinkName(&grdFiles, "Old", "Renamed"));
    const auto readA = pdb::readDocument(QFile::encodeName(a).toStdString());
    const auto readB = pdb::readDocument(QFile::encodeName(b).toStdString());
    EXPECT_EQ(readA->document.links[0].targetDocument, "Renamed");
    EXPECT_EQ(readA->document.links[1].targetDocument, "Else");
    EXPECT_EQ(readB->document.links[0].targetDocument, "Renamed");
}

TEST_F(ServiceTest, WriteFailuresKeepTheOldFile) {
    const QString path = write("kept.pdb", {"Kept", "original", {}, {}});
    const std::string before = readBytes(path);
    // With only read permissions, opening the file for writing fails.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    txt.setAnsiText("replacement");
    prompts.expect(ScriptedPrompts::Message).containing("Can't open file for selected type of access.");
    EXPECT_FALSE(service.DocumentWrite(path, {"Kept", "replacement", {}, {}}));
    // The failed write leaves the old bytes in place.
    EXPECT_EQ(readBytes(path), before);
    prompts.expect(ScriptedPrompts::Message).containing("Selected path does't exist.");
    // A path in a folder that doesn't exist fails with a message of its own.
    EXPECT_FALSE(service.DocumentWrite(file("no/such/folder/x.pdb"), {"X", "replacement", {}, {}}));
}

}  // namespace
