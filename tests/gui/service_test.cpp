// The file service on real widgets: documents written by our own writer and by other tools
// read into the editor and grids, written back, and failures reported.

#include <QFile>
#include <QListWidget>
#include <QPalette>

#include "GuiTestSupport.h"
#include "document.h"
#include "pdb/cRuroRAR.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

namespace {

std::string readBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

QString fixture(const char* name) { return QStringLiteral(QUILLET_FIXTURES_DIR "/") + QLatin1String(name); }

const QColor kBlue(0, 0, 255);

class ServiceTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        grdBM.setCols(3);
        grdLinks.setCols(6);
        grdFiles.setCols(3);
        for (Grid* g : {&grdBM, &grdLinks, &grdFiles}) {
            g->setRows(1);
            g->resize(300, 400);
        }
        service.reporter().setLogLocation(file("log"));
        QDir().mkpath(file("log"));
    }

    QString write(const QString& name, const pdb::Document& doc) {
        const QString path = file(name);
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    QStringList logLines() {
        QFile log(file("log/Error.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    RichEditor txt;
    Grid grdBM, grdLinks, grdFiles;
    cRuroRAR service;
};

TEST_F(ServiceTest, ReadsFilesOfOtherWritersIntoTheWidgets) {
    const std::string sample = readBytes(fixture("sample.txt"));
    for (const char* name : {"txt2pdbdoc-v2.pdb", "txt2pdbdoc-v1.pdb", "calibre-v2.pdb", "peer-plain-v1.pdb"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(service.DocumentRead(fixture(name), &txt, &grdBM, &grdLinks));
        EXPECT_EQ(txt.ansiText(), sample);
        EXPECT_TRUE(txt.isEnabled());
        EXPECT_EQ(txt.selStart(), 0);
        EXPECT_EQ(txt.selLength(), 0);
    }
    ASSERT_TRUE(service.DocumentRead(fixture("peer-bookmarks-v2.pdb"), &txt, &grdBM, &grdLinks));
    ASSERT_EQ(grdBM.Rows(), 5);
    const QStringList captions = {"Start", "Second line", "Sixteen chars!!!", "Near the end"};
    const QStringList positions = {"0", "58", "4096", "9990"};
    for (int r = 1; r < grdBM.Rows(); ++r) {
        EXPECT_EQ(grdBM.TextMatrix(r, 1), captions[r - 1]);
        EXPECT_EQ(grdBM.TextMatrix(r, 2), positions[r - 1]);
        // The position names the same character in the editor as in the file.
        txt.setSelStart(positions[r - 1].toInt());
        txt.setSelLength(1);
        EXPECT_EQ(txt.selAnsiText(), sample.substr(size_t(positions[r - 1].toInt()), 1));
    }
    EXPECT_EQ(grdLinks.Rows(), 1);
}

TEST_F(ServiceTest, SortsMarksByPositionAndColoursLinksBlue) {
    pdb::Document doc{"Marks", "The quick brown fox jumps over the lazy dog", {}, {}};
    doc.bookmarks = {{"Fox", 16}, {"Start", 0}, {"Dog", 40}};
    doc.links = {{35, 4, 7, "Other"}, {4, 5, 0, "Marks"}, {40, 3, 12, "Third"}};
    ASSERT_TRUE(service.DocumentRead(write("marks.pdb", doc), &txt, &grdBM, &grdLinks));

    ASSERT_EQ(grdBM.Rows(), 4);
    EXPECT_EQ(grdBM.TextMatrix(1, 1), "Start");
    EXPECT_EQ(grdBM.TextMatrix(2, 1), "Fox");
    EXPECT_EQ(grdBM.TextMatrix(3, 1), "Dog");
    ASSERT_EQ(grdLinks.Rows(), 4);
    const QStringList expected[] = {{"", "quick", "4", "5", "0", "Marks"},
                                    {"", "lazy", "35", "4", "7", "Other"},
                                    {"", "dog", "40", "3", "12", "Third"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(grdLinks.TextMatrix(r, c), expected[r - 1][c]) << r << "," << c;
    for (int pos : {4, 8, 35, 40, 42}) EXPECT_EQ(txt.colourAt(pos), kBlue) << pos;
    for (int pos : {0, 3, 9, 34, 39}) EXPECT_NE(txt.colourAt(pos), kBlue) << pos;
    // Few rows: no scroll bar, the caption column takes the width less 400 twips.
    EXPECT_EQ(grdBM.ColWidth(1), grdBM.WidthTwips() - 400);
    EXPECT_EQ(grdLinks.ColWidth(1), grdLinks.WidthTwips() - 400);
}

TEST_F(ServiceTest, ReadingTwiceGivesTheSameRowsAndForgetsOldColours) {
    pdb::Document linked{"A", "linked text here", {{"B", 3}}, {{0, 6, 0, "A"}}};
    pdb::Document plain{"B", "plain text only", {}, {}};
    const QString a = write("a.pdb", linked), b = write("b.pdb", plain);
    ASSERT_TRUE(service.DocumentRead(a, &txt, &grdBM, &grdLinks));
    ASSERT_TRUE(service.DocumentRead(a, &txt, &grdBM, &grdLinks));
    EXPECT_EQ(grdBM.Rows(), 2);
    EXPECT_EQ(grdLinks.Rows(), 2);
    ASSERT_TRUE(service.DocumentRead(b, &txt, &grdBM, &grdLinks));
    EXPECT_EQ(grdBM.Rows(), 1);
    EXPECT_EQ(grdLinks.Rows(), 1);
    EXPECT_NE(txt.colourAt(0), kBlue);
}

TEST_F(ServiceTest, EveryByteSurvivesReadEditAndSave) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += char(i);
    text += "line\r\nlone\rcr\n\rmixed\r\n\r\n";
    text += std::string(5000, 'x');  // spans two records
    pdb::Document doc{"Bytes", text, {{"Lone CR", int32_t(text.find("lone") + 4)}}, {}};
    ASSERT_TRUE(service.DocumentRead(write("bytes.pdb", doc), &txt, &grdBM, &grdLinks));
    ASSERT_EQ(txt.ansiText(), text);
    ASSERT_EQ(txt.textLength(), int(text.size()));

    // The bookmark's position names the carriage return in the editor too.
    txt.setSelStart(grdBM.NumberMatrix(1, 2));
    txt.setSelLength(1);
    EXPECT_EQ(txt.selAnsiText(), "\r");

    // An edit elsewhere leaves every other byte as it was.
    txt.setSelStart(int(text.size()));
    txt.setSelAnsiText("!");
    const QString saved = file("saved.pdb");
    ASSERT_TRUE(service.DocumentWrite(saved, "Bytes", &txt, &grdBM, &grdLinks));
    const auto back = pdb::readDocument(QFile::encodeName(saved).toStdString());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->document.text, text + "!");
    ASSERT_EQ(back->document.bookmarks.size(), 1u);
    EXPECT_EQ(back->document.bookmarks[0].position, doc.bookmarks[0].position);
}

TEST_F(ServiceTest, WritesTheGridsAsTheyStand) {
    txt.setAnsiText("Some text to link to.");
    grdBM.AddItem("\tFirst\t5");
    grdBM.AddItem("\tNo number\t");
    grdLinks.AddItem("\ttext\t5\t4\t0\tOther");
    const QString path = file("out.pdb");
    ASSERT_TRUE(service.DocumentWrite(path, QString::fromUtf8("Caf\u00e9"), &txt, &grdBM, &grdLinks));
    const auto back = pdb::readDocument(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->document.name, "Caf\xe9");
    ASSERT_EQ(back->document.bookmarks.size(), 2u);
    EXPECT_EQ(back->document.bookmarks[1].position, 0);
    ASSERT_EQ(back->document.links.size(), 1u);
    EXPECT_EQ(back->document.links[0].targetDocument, "Other");
    EXPECT_EQ(back->document.links[0].offset, 5);
}

struct FailureCase {
    const char* name;
    std::function<void(const QString& path)> make;
    int number;
    const char* mainText;
};

TEST_F(ServiceTest, ReadFailuresAreReportedLoggedAndCreateNothing) {
    auto garbage = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(40, 'z'));
    };
    auto badCompression = [this](const QString& path) {
        pdb::Document doc{"X", "some text", {}, {}};
        auto bytes = *pdb::buildDocumentFile(doc);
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
        prompts.expect(ScriptedPrompts::Message).containing(c.mainText);
        EXPECT_FALSE(service.DocumentRead(path, &txt, &grdBM, &grdLinks));
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().title, "Error Handler");
        EXPECT_TRUE(prompts.shown().back().text.contains("cRuroRAR.DocumentRead"));
        EXPECT_EQ(QFile::exists(path), existed);
        const QStringList lines = logLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.back().split('\t').value(1), QString::number(c.number));
        EXPECT_EQ(lines.back().split('\t').value(3), "cRuroRAR.DocumentRead");
    }
    EXPECT_EQ(logLines().size(), 3);
}

TEST_F(ServiceTest, AnEmptyNameEmptiesTheEditorAndReportsNothing) {
    txt.setAnsiText("old");
    grdBM.AddItem("\tkept\t1");
    EXPECT_FALSE(service.DocumentRead(QString(), &txt, &grdBM, &grdLinks));
    EXPECT_EQ(txt.textLength(), 0);
    EXPECT_EQ(grdBM.Rows(), 2);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ServiceTest, ListsDocumentsOnceInNameOrder) {
    const QString lower = write("lower.pdb", {"apple", "a", {}, {}});
    const QString upper = write("upper.pdb", {"Zebra", "z", {}, {}});
    const QString other = file("other.pdb");
    {
        auto bytes = *pdb::buildDocumentFile({"Other", "o", {}, {}});
        std::copy_n("text", 4, bytes.begin() + 60);  // type differs only in case
        QFile f(other);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    const QStringList paths = {lower, upper, other, file("missing.pdb"), lower};
    ASSERT_TRUE(service.DocumentFiles(paths, paths.size(), &grdFiles));
    ASSERT_TRUE(service.DocumentFiles({upper}, 1, &grdFiles));
    ASSERT_EQ(grdFiles.Rows(), 3);
    EXPECT_EQ(grdFiles.TextMatrix(1, 1), "Zebra");  // upper case sorts first
    EXPECT_EQ(grdFiles.TextMatrix(2, 1), "apple");
    EXPECT_EQ(grdFiles.TextMatrix(2, 2), lower);
    EXPECT_EQ(grdFiles.ColWidth(1), 2500);
    EXPECT_EQ(grdFiles.ColWidth(2), grdFiles.WidthTwips() - 2500 - 330);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(QFile::exists(file("missing.pdb")));
}

TEST_F(ServiceTest, NamesAndBookmarksOfFilesNotOpen) {
    const QString path = write("b.pdb", {"Booked", "text", {{"One", 3}, {"Two", 1}}, {{0, 2, 0, "X"}}});
    EXPECT_EQ(service.DocumentName(path), "Booked");

    QFile::copy(fixture("sample.txt"), file("plain.txt"));
    prompts.expect(ScriptedPrompts::Message).exactly("This is not a recognized document file.");
    EXPECT_EQ(service.DocumentName(file("plain.txt")), QString());
    EXPECT_EQ(prompts.shown().back().title, "Quillet");
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);

    QListWidget list;
    list.addItem("stale");
    ASSERT_TRUE(service.DocumentBM(path, &list));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "One");
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(list.item(1)->text(), "Two");

    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentBM");
    EXPECT_FALSE(service.DocumentBM(file("gone.pdb"), &list));
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ServiceTest, RenamesLinkTargetsInEveryListedFile) {
    const QString a = write("a.pdb", {"A", "text of a", {}, {{0, 4, 0, "Old"}, {5, 2, 0, "Else"}}});
    const QString b = write("b.pdb", {"B", "text of b", {}, {{0, 4, 3, "old"}}});
    grdFiles.AddItem("\tA\t" + a);
    grdFiles.AddItem("\tNew Document\t");
    grdFiles.AddItem("\tB\t" + b);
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
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    txt.setAnsiText("replacement");
    prompts.expect(ScriptedPrompts::Message).containing("Can't open file for selected type of access.");
    EXPECT_FALSE(service.DocumentWrite(path, "Kept", &txt, &grdBM, &grdLinks));
    EXPECT_EQ(readBytes(path), before);
    prompts.expect(ScriptedPrompts::Message).containing("Selected path does't exist.");
    EXPECT_FALSE(service.DocumentWrite(file("no/such/folder/x.pdb"), "X", &txt, &grdBM, &grdLinks));
}

TEST_F(ServiceTest, DecodesPalmValues) {
    EXPECT_EQ(cRuroRAR::palmInt(QByteArray("\x7f\xff", 2)), 32767);
    EXPECT_FALSE(cRuroRAR::palmInt(QByteArray("\x80\x00", 2)).has_value());
    EXPECT_EQ(cRuroRAR::palmMid(QByteArray("\xff\xff\xff", 3)), 16777215);
    EXPECT_EQ(cRuroRAR::palmString(QByteArray("ab\0cd", 5)), "ab");
    EXPECT_EQ(cRuroRAR::palmDateTime(QByteArray(4, '\0')), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(cRuroRAR::palmDate(QByteArray("\x00\x00", 2)).isValid());
}

}  // namespace
