// Long lines kept in short blocks: the soft breaks stand for no byte, so the text, every
// position and every reported change count the bytes alone, through every kind of edit.

#include "GuiTestSupport.h"
#include "InputEvents.h"
#include "toolkit/AnsiText.h"
#include "toolkit/RichEditor.h"
#include "toolkit/SoftBreaks.h"

#include <QTextBlock>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// The breaks as '|' in the text ("\n" line feeds, '<' the carriage-return mark).
QString shown(QString editorText) {
    return editorText.replace(QChar(ansitext::kCarriageReturnMark), u'<');
}

TEST(SoftBreaksTest, BreaksGoAfterLoneCarriageReturnsAndIntoLongRuns) {
    const struct {
        const char* text;
        int run;
        const char* placed;  // '|' marks a soft break
    } cases[] = {
        {"one\rtwo\rthree", 100, "one<|two<|three"},
        {"crlf\r\nkept\r", 100, "crlf<\nkept<"},
        {"aaaaaaaaaaaa", 5, "aaaaa|aaaaa|aa"},
        {"ab cd efgh ij", 6, "ab cd |efgh |ij"},
        {"abcdef\nabcdef", 6, "abcdef\nabcdef"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        QString text = ansitext::toEditorText(c.text);
        SoftBreaks breaks;
        breaks.place(text, c.run);
        QString expected = QString::fromLatin1(c.placed);
        std::vector<int> at;
        for (qsizetype i = expected.indexOf(u'|'); i >= 0; i = expected.indexOf(u'|', i + 1)) at.push_back(int(i));
        EXPECT_EQ(shown(text), shown(expected.replace(u'|', u'\n'))) << c.text;
        EXPECT_EQ(breaks.positions(), at) << c.text;
        // Every text position goes to an editor position and back.
        for (int p = 0; p <= int(std::strlen(c.text)); ++p) EXPECT_EQ(breaks.toText(breaks.toEditor(p)), p) << c.text;
    }
}

// Applies each reported change to a copy of the text, which must then be the editor's.
struct Mirror {
    RichEditor& editor;
    std::string text;
    QObject context;
    explicit Mirror(RichEditor& e) : editor(e), text(e.ansiText()) {
        QObject::connect(&editor, &RichEditor::textEdited, &context, [this](int at, int removed, int added) {
            ASSERT_LE(size_t(at + removed), text.size());
            const std::string now = editor.ansiText();
            ASSERT_LE(size_t(at + added), now.size());
            text.replace(size_t(at), size_t(removed), now.substr(size_t(at), size_t(added)));
        });
    }
};

class LongLineEditorTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        editor.resize(400, 300);
        editor.setRunLength(8);
    }
    void select(int start, int length = 0) {
        editor.setSelStart(start);
        editor.setSelLength(length);
    }
    RichEditor editor;
};

TEST_F(LongLineEditorTest, PositionsCountTheBytesAlone) {
    const std::string text = "one\rtwo\rthree four five six seven\r\nlast";
    editor.setAnsiText(text);
    ASSERT_GT(editor.document()->blockCount(), 4) << "long runs are cut into blocks";
    EXPECT_EQ(editor.ansiText(), text);
    EXPECT_EQ(editor.textLength(), int(text.size()));
    for (int at = 0; at < int(text.size()); ++at)
        for (int length : {1, 3, 9}) {
            select(at, length);
            EXPECT_EQ(editor.selStart(), at);
            EXPECT_EQ(editor.selAnsiText(), text.substr(size_t(at), size_t(length))) << at << "+" << length;
            EXPECT_EQ(editor.ansiTextAt(at, length), text.substr(size_t(at), size_t(length)));
        }
    // Found across a break, and selected as bytes.
    EXPECT_EQ(editor.find("four five six", 0), 14);
    EXPECT_EQ(editor.selAnsiText(), "four five six");
    EXPECT_EQ(editor.find("o\rt", 0), 6);
}

TEST_F(LongLineEditorTest, KeysBesideSoftBreaksSideBySideActOnTheText) {
    editor.setAnsiText("a\rbc\rd");  // "a<", a soft break, "bc<", a soft break, "d"
    select(2, 3);
    sendKey(&editor, Qt::Key_Delete);  // "bc<": the two soft breaks now stand side by side
    ASSERT_EQ(editor.ansiText(), "a\rd");
    ASSERT_EQ(editor.document()->blockCount(), 3);
    select(2);
    sendKey(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.ansiText(), "ad");
    editor.undo();
    ASSERT_EQ(editor.ansiText(), "a\rd");
    QTextCursor cursor(editor.document());
    cursor.setPosition(2);  // behind the carriage return's mark, before both breaks
    editor.setTextCursor(cursor);
    sendKey(&editor, Qt::Key_Delete);
    EXPECT_EQ(editor.ansiText(), "a\r");
}

TEST_F(LongLineEditorTest, KeysBesideABreakActOnTheText) {
    editor.setAnsiText("aaaaaaaabbbbbbbbcccc");  // blocks "aaaaaaaa", "bbbbbbbb", "cccc"
    Mirror mirror(editor);
    select(8);  // the start of the second block
    sendKey(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.ansiText(), "aaaaaaabbbbbbbbcccc");
    select(15);  // the end of "bbbbbbbb"
    sendKey(&editor, Qt::Key_Delete);
    EXPECT_EQ(editor.ansiText(), "aaaaaaabbbbbbbbccc");
    select(11);
    sendKey(&editor, Qt::Key_Return, "\r");
    EXPECT_EQ(editor.ansiText(), "aaaaaaabbbb\nbbbbccc");
    editor.undo();
    EXPECT_EQ(editor.ansiText(), "aaaaaaabbbbbbbbccc");
    editor.redo();
    EXPECT_EQ(editor.ansiText(), "aaaaaaabbbb\nbbbbccc");
    EXPECT_EQ(mirror.text, editor.ansiText());
}

// Line breaks put in where a soft break stood, or right behind one, are line feeds; the
// soft break taken out with the selection and brought back by undo is soft again.
TEST_F(LongLineEditorTest, LineFeedsPutInBesideSoftBreaksStayLineFeeds) {
    const struct {
        const char* text;
        int start, length;
        const char* put;
        const char* result;
    } cases[] = {
        {"c\rd\n\n b", 2, 2, "\n", "c\r\n\n b"},
        {"a p\rq r\nsxrs\rq x", 4, 3, "p\rq r\ns", "a p\rp\rq r\ns\nsxrs\rq x"},
        {"c\rd", 2, 0, "\n", "c\r\nd"},
        {" \r\nabcc\nx\r", 4, 3, "p\rq r\ns", " \r\nap\rq r\ns\nx\r"},
    };
    for (const auto& c : cases) {
        editor.setAnsiText(c.text);
        Mirror mirror(editor);
        select(c.start, c.length);
        editor.setSelAnsiText(c.put);
        EXPECT_EQ(editor.ansiText(), c.result) << c.text;
        editor.undo();
        EXPECT_EQ(editor.ansiText(), c.text) << c.text;
        EXPECT_EQ(mirror.text, c.text);
    }
}

// A move in one edit block, as a drag within the editor makes, near soft breaks: Qt reports
// it as one wide change, and a line feed must not be paired with a soft break.
TEST_F(LongLineEditorTest, AMoveBesideSoftBreaksKeepsTheBytes) {
    const struct {
        const char* text;
        int run;
        int from, to, at;  // editor positions: [from, to) moved to `at` of the text left
        const char* moved;
        const char* result;
    } cases[] = {
        {"x\ny\rz", 8, 1, 3, 2, "\ny", "x\r\nyz"},   // behind the CR, before its soft break
        {"x\nyyyzzz", 3, 1, 5, 2, "\nyyy", "x\nyyyzzz"}, // a line feed past a soft break
    };
    for (const auto& c : cases) {
        editor.setRunLength(c.run);
        editor.setAnsiText(c.text);
        Mirror mirror(editor);
        QTextCursor cursor(editor.document());
        cursor.beginEditBlock();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setPosition(c.at);
        cursor.insertText(QString::fromLatin1(c.moved), QTextCharFormat());
        cursor.endEditBlock();
        EXPECT_EQ(editor.ansiText(), c.result) << c.text;
        EXPECT_EQ(mirror.text, editor.ansiText()) << c.text;
        editor.undo();
        EXPECT_EQ(editor.ansiText(), c.text) << c.text;
        EXPECT_EQ(mirror.text, editor.ansiText()) << c.text;
    }
}

// Text typed in the empty block behind a soft break takes the break's format; once the
// break is gone, Enter and text put in there still make line feeds.
TEST_F(LongLineEditorTest, EnterBehindARemovedSoftBreakIsALineFeed) {
    editor.setAnsiText("a\rb");  // "a<", a soft break, "b"
    select(2, 1);
    sendKey(&editor, Qt::Key_Delete);
    sendKey(&editor, Qt::Key_X, "x");
    QTextCursor cursor(editor.document());
    cursor.setPosition(2);
    cursor.setPosition(3, QTextCursor::KeepAnchor);  // the soft break alone
    editor.setTextCursor(cursor);
    sendKey(&editor, Qt::Key_Delete);
    ASSERT_EQ(editor.ansiText(), "a\rx");
    select(3);
    sendKey(&editor, Qt::Key_Return, "\r");
    EXPECT_EQ(editor.ansiText(), "a\rx\n");
    editor.setSelAnsiText("p\nq");
    EXPECT_EQ(editor.ansiText(), "a\rx\np\nq");
    editor.undo();
    editor.undo();
    editor.redo();
    EXPECT_EQ(editor.ansiText(), "a\rx\n");
}

// Random edits of every kind on random texts full of long lines and lone carriage returns:
// the text is what the edits made, and the reports rebuild it.
TEST_F(LongLineEditorTest, EveryEditKeepsTheBytesAndReportsThem) {
    // QUILLET_SEED replays a run.
    const unsigned seed =
        qEnvironmentVariableIsSet("QUILLET_SEED") ? qgetenv("QUILLET_SEED").toUInt() : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto below = [&](int n) { return int(random() % unsigned(std::max(n, 1))); };
    const char alphabet[] = "abc d\r\n";
    for (int round = 0; round < 30; ++round) {
        std::string text;
        for (int i = below(80); i > 0; --i) text += alphabet[below(int(sizeof alphabet) - 1)];
        editor.setAnsiText(text);
        Mirror mirror(editor);
        for (int step = 0; step < 25; ++step) {
            const int length = int(text.size());
            const int at = below(length + 1);
            const int span = below(std::min(4, length - at) + 1);
            select(at, span);
            switch (below(6)) {
            case 0:
                sendKey(&editor, Qt::Key_X, "x");
                text.replace(size_t(at), size_t(span), "x");
                break;
            case 1:
                sendKey(&editor, Qt::Key_Backspace);
                if (span > 0) text.erase(size_t(at), size_t(span));
                else if (at > 0) text.erase(size_t(at - 1), 1);
                break;
            case 2:
                sendKey(&editor, Qt::Key_Delete);
                if (span > 0) text.erase(size_t(at), size_t(span));
                else if (at < length) text.erase(size_t(at), 1);
                break;
            case 3:
                sendKey(&editor, Qt::Key_Return, "\r");
                text.replace(size_t(at), size_t(span), "\n");
                break;
            case 4:
                editor.setSelAnsiText("p\rq r\ns");
                text.replace(size_t(at), size_t(span), "p\rq r\ns");
                break;
            default:
                editor.undo();
                text = editor.ansiText();  // as the undo left it; the mirror checks the reports
                break;
            }
            ASSERT_EQ(editor.ansiText(), text) << "round " << round << ", step " << step;
            ASSERT_EQ(editor.textLength(), int(text.size()));
            ASSERT_EQ(mirror.text, text) << "round " << round << ", step " << step;
        }
    }
}

TEST_F(LongLineEditorTest, ReplaceAllAndColoursCountTheBytes) {
    editor.setAnsiText("cat cat cat cat cat cat");
    const pdb::TextChange done = editor.replaceAll("t c", "T-C", false, true);
    EXPECT_EQ(done.positions, (std::vector<int32_t>{2, 6, 10, 14, 18}));
    EXPECT_EQ(editor.ansiText(), "caT-CaT-CaT-CaT-CaT-Cat");
    editor.setColouredRanges({{4, 8}}, Qt::blue);
    for (int p = 0; p < editor.textLength(); ++p)
        EXPECT_EQ(editor.colourAt(p) == QColor(Qt::blue), p >= 4 && p < 12) << p;
}

}  // namespace
