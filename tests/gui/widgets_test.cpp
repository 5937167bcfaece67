// The toolkit layer: byte-exact editor text, coloured ranges, find, and the grid's
// counting, cell events, sorting, marker, widths and visibility.
#include "EditorColours.h"
#include "GridMarker.h"
#include "InputEvents.h"
#include "toolkit/AnsiText.h"
#include "toolkit/DocumentText.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "core/mark_model.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/qtestsupport_widgets.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <utility>

namespace {

// All 256 byte values, then every kind of line end: CR LF, lone CR, LF, LF CR.
std::string allBytesAndLineEnds() {
    // 277 bytes in all: the 256 single values, then 21 bytes of line-end samples. The first CR LF
    // pair is at 260, since bytes 10 and 13 in the first part are not next to each other.
    std::string text;
    for (int byte = 0; byte < 256; ++byte) text += char(byte);
    return text + "crlf\r\ncr\rlf\nlfcr\n\rend";
}

QString utf16(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Every textEdited of an editor, as {position, removed, added, selStart() at that time}.
struct EditRecorder {
    // The context object of the connection. Destroying the recorder destroys it and so ends the
    // recording, and a recorder made after an edit does not see that edit's report.
    QObject connection;  // disconnects with the recorder
    std::vector<std::array<int, 4>> edits;
    explicit EditRecorder(RichEditor& editor) {
        QObject::connect(&editor, &RichEditor::textEdited, &connection, [this, &editor](int at, int removed, int added) {
            // selStart() is read inside the signal, to check that the caret already stands after
            // the edit when the edit is reported.
            edits.push_back({at, removed, added, editor.selStart()});
        });
    }
};

// The widget's own selection once the posted work has run.
std::pair<int, int> shownSelection(RichEditor& editor) {
    // The editor's posted events run first, because a selection set through setSelStart reaches
    // the widget later. textPosition turns the widget's cursor positions into byte indices.
    QCoreApplication::sendPostedEvents(&editor);
    const QTextCursor cursor = editor.textCursor();
    return {editor.textPosition(cursor.selectionStart()), editor.textPosition(cursor.selectionEnd())};
}

// ---------------------------------------------------------------------------------------
// Text conversion

TEST(AnsiTextTest, EveryByteSurvivesTheEditorForm) {
    const std::string bytes = allBytesAndLineEnds();
    // The editor form keeps one character per byte and holds no CR. fromEditorText must restore
    // the exact 277 bytes, and so must the QString round trip.
    const QString editorText = ansitext::toEditorText(bytes);
    EXPECT_EQ(editorText.size(), qsizetype(bytes.size()));
    EXPECT_FALSE(editorText.contains(u'\r'));
    EXPECT_EQ(ansitext::fromEditorText(editorText), bytes);
    EXPECT_EQ(ansitext::fromQString(ansitext::toQString(bytes)), bytes);
}

TEST(AnsiTextTest, ExternalTextTakesTheEditorForm) {
    const QString mark(ansitext::kCarriageReturnMark);
    const struct {
        QString external, editor;
    } cases[] = {
        {"a\r\nb\rc\nd\n\re", "a\nb\nc\nd\n\ne"},  // every line break is one LF
        {"\r\r", "\n\n"},
        {utf16(u"x\u2029y\u2028z\u0085!"), "x\ny\nz\n!"},
        {utf16(u"\u20AC\u0178\u00A0\u0081"), utf16(u"\u20AC\u0178\u00A0\u0081")},  // bytes 0x80 0x9F 0xA0 0x81
        {QString(QChar(0)) + "\t", QString(QChar(0)) + "\t"},
        {mark, "?"},          // a mark from outside is no carriage return
        {utf16(u"\u2192"), "?"},  // outside 1252
    };
    // Each case is checked on its own, and a failure prints the outside text it came from.
    for (const auto& c : cases) EXPECT_EQ(ansitext::externalToEditorText(c.external), c.editor) << c.external.toStdString();
}

// ---------------------------------------------------------------------------------------
// Editor text and positions

struct RichEditorTest : ::testing::Test {
    RichEditor editor;
    const std::string text = allBytesAndLineEnds();
    // Each test starts from the 277 bytes.
    void SetUp() override { editor.setAnsiText(text); }
    // Index of the first occurrence of `piece`, used to place the cases around the line-end
    // samples.
    size_t at(const char* piece) const { return text.find(piece); }
};

TEST_F(RichEditorTest, EveryByteRoundTripsAndPositionsAreByteIndices) {
    EXPECT_EQ(editor.ansiText(), text);
    EXPECT_EQ(editor.textLength(), int(text.size()));
    // Selects two bytes at every start. At 276, the last start, both the editor and substr give a
    // single byte.
    for (int start = 0; start < int(text.size()); ++start) {
        editor.setSelStart(start);
        editor.setSelLength(2);
        ASSERT_EQ(editor.selAnsiText(), text.substr(size_t(start), 2)) << "at " << start;
        ASSERT_EQ(editor.selStart(), start);
    }
    editor.setSelLength(9);  // beyond the end: up to it
    EXPECT_EQ(editor.selLength(), 1);
}

TEST_F(RichEditorTest, EditsKeepEveryOtherByteAndReportWhereTheyHappened) {
    QApplication::clipboard()->setText("p\r\nq\rr");
    // Worked positions: the first CR LF is at 260, so "between CR and LF" is 261. Backspace at 262
    // removes only the LF at 261, and Backspace at 265 removes only the lone CR at 264. Enter
    // inserts LF, not CR. The pasted "p\r\nq\rr" arrives as "p\nq\nr", five bytes, so the caret
    // ends at 160 + 5 = 165.
    const struct Case {
        const char* name;
        size_t position, selected;
        std::function<void(RichEditor&)> edit;
        size_t removeFrom, removeCount;
        std::string inserted;
    } cases[] = {
        {"type between CR and LF", at("\r\n") + 1, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Z, "Z"); },
         at("\r\n") + 1, 0, "Z"},
        {"Enter between CR and LF", at("\r\n") + 1, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Return, "\r"); },
         at("\r\n") + 1, 0, "\n"},
        {"Backspace after CR LF", at("\r\n") + 2, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Backspace); },
         at("\r\n") + 1, 1, ""},
        {"Backspace after lone CR", at("cr\r") + 3, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Backspace); },
         at("cr\r") + 2, 1, ""},
        {"Delete on NUL", 0, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, 0, 1, ""},
        {"type over 0x80-0x9F", 0x80, 32, [](RichEditor& e) { sendKey(&e, Qt::Key_Z, "Z"); }, 0x80, 32, "Z"},
        {"setSelAnsiText of NUL and 0x9D over LF CR", at("\n\rend"), 2,
         [](RichEditor& e) { e.setSelAnsiText(std::string("\0\x9d", 2)); }, at("\n\rend"), 2,
         std::string("\0\x9d", 2)},
        {"paste CR LF text at 0xA0", 0xA0, 0, [](RichEditor& e) { e.paste(); }, 0xA0, 0, "p\nq\nr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the whole text. The recorder is made after that, so it sees only
        // the edit.
        editor.setAnsiText(text);
        editor.setSelStart(int(c.position));
        editor.setSelLength(int(c.selected));
        EditRecorder recorder(editor);
        c.edit(editor);
        std::string expected = text;
        expected.replace(c.removeFrom, c.removeCount, c.inserted);
        EXPECT_EQ(editor.ansiText(), expected);
        // The caret must stand after the inserted bytes, both when the edit is reported and once
        // the widget has caught up.
        const int caret = int(c.removeFrom + c.inserted.size());
        EXPECT_EQ(recorder.edits, (std::vector<std::array<int, 4>>{
                                      {int(c.removeFrom), int(c.removeCount), int(c.inserted.size()), caret}}));
        EXPECT_EQ(shownSelection(editor), std::make_pair(caret, caret));
        // Undo must restore every byte.
        editor.undo();
        EXPECT_EQ(editor.ansiText(), text);
    }
}

TEST_F(RichEditorTest, CopiedTextHasRealLineEndsAndEveryByte) {
    // From 256 to the end: the line-end samples.
    const size_t from = at("crlf");
    editor.setSelStart(int(from));
    editor.setSelLength(int(text.size() - from));
    editor.copy();
    // The clipboard gets real CR and LF characters, not the editor's form of them.
    EXPECT_EQ(QApplication::clipboard()->text(), "crlf\r\ncr\rlf\nlfcr\n\rend");
    editor.setSelStart(0);
    editor.setSelLength(256);
    editor.copy();
    // Bytes 0-255, copied and read back through fromQString, come back unchanged.
    EXPECT_EQ(ansitext::fromQString(QApplication::clipboard()->text()), text.substr(0, 256));
}

TEST_F(RichEditorTest, SelectionsShowInTheWidgetOnceTheEventLoopRuns) {
    editor.setSelStart(260);
    editor.setSelLength(3);
    // 260-262 is the CR, the LF and the 'c' after them.
    EXPECT_EQ(editor.selAnsiText(), "\r\nc");
    EXPECT_EQ(shownSelection(editor), std::make_pair(260, 263));

    editor.setSelStart(10);
    editor.selectAll();  // a selection the widget takes itself is the newer one
    EXPECT_EQ(editor.selStart(), 0);
    EXPECT_EQ(editor.selLength(), editor.textLength());
    EXPECT_EQ(shownSelection(editor), std::make_pair(0, editor.textLength()));
}

TEST(RichEditorClickTest, AClickActsOnWhatTheWidgetShows) {
    RichEditor editor;
    editor.resize(200, 100);
    // 2000 x's followed by 100 line feeds in a 200 by 100 widget put the end far below the view.
    editor.setAnsiText(std::string(2000, 'x') + std::string(100, '\n'));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_EQ(shownSelection(editor), std::make_pair(0, 0));
    editor.setSelStart(editor.textLength());  // far below the view, not shown yet
    // The click at the top-left corner must win over the selection still waiting to be shown: the
    // caret ends at 0, both in the editor's value and in the widget.
    sendClick(editor.viewport(), Qt::LeftButton, QPoint(1, 1));
    EXPECT_EQ(editor.selStart(), 0);
    EXPECT_EQ(shownSelection(editor), std::make_pair(0, 0));
}

struct RichEditorMouseTest : ::testing::Test {
    RichEditor editor;
    void SetUp() override {
        editor.resize(300, 200);
        editor.setAnsiText("first line of text\nsecond line");
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // Where the caret stands in front of `position`, in the viewport.
    QPoint pointOf(int position) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return editor.cursorRect(cursor).center();
    }
};

TEST_F(RichEditorMouseTest, ALeftClickThatPlacesTheCaretIsReportedWithTheCaret) {
    std::vector<int> carets;
    QObject receiver;
    // clicked carries no caret, so the handler reads selStart(). The values recorded show that the
    // caret had already moved when the signal came.
    QObject::connect(&editor, &RichEditor::clicked, &receiver, [&] { carets.push_back(editor.selStart()); });
    QWidget* view = editor.viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(6));
    // 22 is on the second line, which starts at 19.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(22));
    EXPECT_EQ(carets, (std::vector<int>{6, 22}));

    // A drag that selects, and a right click, are no clicks.
    QTest::mousePress(view, Qt::LeftButton, {}, pointOf(1));
    QTest::mouseMove(view, pointOf(4));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(4));
    // The drag from 1 to 4 selects three characters.
    EXPECT_EQ(editor.selLength(), 3);
    QTest::mouseClick(view, Qt::RightButton, {}, pointOf(9));
    // Still only the two plain clicks.
    EXPECT_EQ(carets.size(), 2u);
}

TEST_F(RichEditorMouseTest, TheRightButtonAsksForTheContextMenuAndShowsNone) {
    std::vector<QPoint> asked;
    QObject receiver;
    QObject::connect(&editor, &RichEditor::contextMenuRequested, &receiver,
                     [&](const QPoint& globalPos) { asked.push_back(globalPos); });
    const QPoint at = pointOf(3);
    QTest::mousePress(editor.viewport(), Qt::RightButton, {}, at);
    // The signal carries the press point in global coordinates, and the press shows no menu of its
    // own.
    EXPECT_EQ(asked, (std::vector<QPoint>{editor.viewport()->mapToGlobal(at)}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseRelease(editor.viewport(), Qt::RightButton, {}, at);
    // The release does not ask again.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(RichEditorTest, EnterAndShiftEnterInsertOneLineFeed) {
    // Plain Return, keypad Enter and Shift+Return.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                         std::pair{Qt::Key_Return, Qt::ShiftModifier}}) {
        SCOPED_TRACE(int(modifiers));
        // The caret is at 2, after the lone CR. Each key inserts one LF there, reported as {2, 0,
        // 1} with the caret at 3, and the CR itself is left untouched.
        editor.setAnsiText("a\rb");
        editor.setSelStart(2);
        EditRecorder recorder(editor);
        sendKey(&editor, key, "\r", modifiers);
        EXPECT_EQ(editor.ansiText(), "a\r\nb");
        EXPECT_EQ(recorder.edits, (std::vector<std::array<int, 4>>{{2, 0, 1, 3}}));
    }
}

TEST(RichEditorDocumentTest, EachTextGetsANewDocumentWithTheWidgetsSettings) {
    RichEditor editor;
    // Settings given to the widget before any text; they must carry over to each new document.
    editor.setFont(QFont(QStringLiteral("Monospace"), 17));
    editor.setTabStopDistance(33);
    editor.setAnsiText("one");
    sendKey(&editor, Qt::Key_X, "x");
    ASSERT_TRUE(editor.document()->isUndoAvailable());
    // A guarded pointer, which becomes null once the first document is deleted.
    const QPointer<QTextDocument> first = editor.document();

    // A second setAnsiText replaces the document, not just its contents. The old document is gone,
    // the font and tab distance carry over, and the undo history and modified flag start fresh.
    editor.setAnsiText("two");
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(editor.document()->defaultFont(), editor.font());
    EXPECT_EQ(editor.tabStopDistance(), 33);
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_FALSE(editor.document()->isModified());

    // The new document reports its edits and is painted.
    EditRecorder recorder(editor);
    // Colours positions 0-1. The first block's layout must then hold one format range for them.
    editor.setColouredRanges({{0, 2}}, Qt::blue);
    editor.setSelStart(3);
    sendKey(&editor, Qt::Key_X, "x");
    // The new document is connected too: an x typed at 3 gives {3, 0, 1} with the caret at 4.
    EXPECT_EQ(recorder.edits, (std::vector<std::array<int, 4>>{{3, 0, 1, 4}}));
    EXPECT_EQ(editor.ansiText(), "twox");
    EXPECT_TRUE(editor.document()->isUndoAvailable());
    EXPECT_EQ(editor.document()->firstBlock().layout()->formats().size(), 1);
}

TEST_F(RichEditorTest, ReplacingTheTextIsOneChangeWithoutHistory) {
    EditRecorder recorder(editor);
    editor.setAnsiText("abc");
    // Reported as the whole old text, 277 bytes, replaced by three, with the caret at 0. Nothing
    // goes onto the undo stack.
    EXPECT_EQ(recorder.edits, (std::vector<std::array<int, 4>>{{0, int(text.size()), 3, 0}}));
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_FALSE(editor.document()->isModified());
}

// What textEdited reports, for every kind of edit: the smallest range holding the change,
// and nothing when no character changed.
TEST(RichEditorChangeTest, ReportsExactlyWhatChanged) {
    using Edits = std::vector<std::array<int, 3>>;
    // The text the paste case inserts. Each case gets its own editor holding "abcdef".
    QApplication::clipboard()->setText("xy");
    // Worked cases on "abcdef". Typing 'b' over the selected 'b' changes no character and reports
    // nothing. The edit block that inserts X at 1 and Y at 5 gives "aXbcdYef", reported once as
    // {1, 3, 5}, since "bcd" became "XbcdY". Pre-edit text and format changes report nothing; only
    // a commit is reported.
    const struct Case {
        const char* name;
        int selStart, selLength;
        std::function<void(RichEditor&)> edit;
        Edits reported;
        const char* result;
    } cases[] = {
        {"type", 3, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Z, "Z"); }, {{3, 0, 1}}, "abcZdef"},
        {"Enter", 3, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Return, "\r"); }, {{3, 0, 1}}, "abc\ndef"},
        {"Backspace", 3, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Backspace); }, {{2, 1, 0}}, "abdef"},
        {"Delete", 3, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {{3, 1, 0}}, "abcef"},
        {"paste", 3, 0, [](RichEditor& e) { e.paste(); }, {{3, 0, 2}}, "abcxydef"},
        {"type over a selection", 1, 3, [](RichEditor& e) { sendKey(&e, Qt::Key_Z, "Z"); }, {{1, 3, 1}}, "aZef"},
        {"type over the same letter", 1, 1, [](RichEditor& e) { sendKey(&e, Qt::Key_B, "b"); }, {}, "abcdef"},
        // The selection replaced as it was, not the shortest edit ("bc" deleted).
        {"type over a selection ending the same", 1, 3, [](RichEditor& e) { sendKey(&e, Qt::Key_D, "d"); },
         {{1, 3, 1}}, "adef"},
        {"undo and redo", 3, 0,
         [](RichEditor& e) {
             sendKey(&e, Qt::Key_Z, "Z");
             e.undo();
             e.redo();
         },
         {{3, 0, 1}, {3, 1, 0}, {3, 0, 1}}, "abcZdef"},
        {"preedit", 3, 0, [](RichEditor& e) { sendInputMethod(e, "n"); }, {}, "abcdef"},
        {"preedit cancelled", 3, 0,
         [](RichEditor& e) {
             sendInputMethod(e, "n");
             sendInputMethod(e, "");
         },
         {}, "abcdef"},
        {"preedit committed", 3, 0,
         [](RichEditor& e) {
             sendInputMethod(e, "n");
             sendInputMethod(e, "", QString::fromUtf8("\u00F1"));
         },
         {{3, 0, 1}}, "abc\xF1" "def"},
        {"commit over a selection", 1, 2,
         [](RichEditor& e) { sendInputMethod(e, "", QString::fromUtf8("\u00F1\u00F1\u00F1")); }, {{1, 2, 3}},
         "a\xF1\xF1\xF1" "def"},
        {"two edits in one edit block", 0, 0,
         [](RichEditor& e) {
             QTextCursor cursor(e.document());
             cursor.beginEditBlock();
             cursor.setPosition(1);
             cursor.insertText("X");
             cursor.setPosition(5);
             cursor.insertText("Y");
             cursor.endEditBlock();
         },
         {{1, 3, 5}}, "aXbcdYef"},
        {"an edit block that changes nothing", 0, 0,
         [](RichEditor& e) {
             // cursorAt takes a start and an end, so this cursor selects 2-3, "cd", the same text
             // that is then inserted.
             QTextCursor cursor = cursorAt(e.document(), 2, 4);
             cursor.beginEditBlock();
             cursor.insertText("cd");
             cursor.endEditBlock();
         },
         {}, "abcdef"},
        {"character and block formats", 0, 0,
         [](RichEditor& e) {
             QTextCursor cursor = cursorAt(e.document(), 1, 4);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             cursor.mergeCharFormat(bold);
             QTextBlockFormat indented;
             indented.setIndent(2);
             cursor.mergeBlockFormat(indented);
         },
         {}, "abcdef"},
        {"drop", 1, 2, [](RichEditor& e) { dropAt(e, 5, "xy"); }, {{5, 0, 2}}, "abcdexyf"},
        // What a drag and drop within the editor does, which the offscreen platform cannot.
        {"move", 0, 0,
         [](RichEditor& e) {
             // Selects "bc" at 1-2. After it is removed, position 3 lies between 'e' and 'f' of
             // "adef", so "bcde" at 1 ends up as "debc": {1, 4, 4}.
             QTextCursor cursor = cursorAt(e.document(), 1, 3);
             cursor.beginEditBlock();
             cursor.removeSelectedText();
             cursor.setPosition(3);
             cursor.insertText("bc");
             cursor.endEditBlock();
         },
         {{1, 4, 4}}, "adebcf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor, shown, for each case, so no undo history, selection or input-method state
        // carries over.
        RichEditor editor;
        editor.resize(300, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setAnsiText("abcdef");
        editor.setSelStart(c.selStart);
        editor.setSelLength(c.selLength);
        Edits reported;
        // Connected after setAnsiText, so the text's own report is not counted.
        QObject::connect(&editor, &RichEditor::textEdited, &editor,
                         [&reported](int at, int removed, int added) { reported.push_back({at, removed, added}); });
        c.edit(editor);
        EXPECT_EQ(editor.ansiText(), c.result);
        EXPECT_EQ(reported, c.reported);
    }
}

// A long text without line breaks is one block, which Qt reports whole for an input
// method: after many edits the report still names the one character committed.
TEST(RichEditorChangeTest, ACommitInALongBlockIsReportedExactlyAfterManyEdits) {
    // A fixed seed, 11, so a failure repeats; each check prints it.
    std::mt19937 random(11);
    std::string text(30000, ' ');
    for (char& c : text) c = "abc"[random() % 3];
    RichEditor editor;
    editor.setAnsiText(text);
    // Forty edits, each mirrored into `text`. Odd steps delete one or two characters, and the
    // mirror erases the length the editor kept, which is shorter at the end of the text. Even
    // steps insert one or two copies of a letter.
    for (int i = 0; i < 40; ++i) {
        const int at = int(random() % text.size());
        editor.setSelStart(at);
        if (i % 2) {
            editor.setSelLength(1 + int(random() % 2));
            text.erase(size_t(at), size_t(editor.selLength()));
            editor.setSelAnsiText("");
        } else {
            const std::string added(1 + random() % 2, "xyz"[random() % 3]);
            text.insert(size_t(at), added);
            editor.setSelAnsiText(added);
        }
    }
    std::vector<std::array<int, 3>> reported;
    QObject::connect(&editor, &RichEditor::textEdited, &editor,
                     [&reported](int at, int removed, int added) { reported.push_back({at, removed, added}); });
    // A caret somewhere in the single block.
    const int at = int(random() % text.size());
    editor.setSelStart(at);
    sendInputMethod(editor, "n");
    // A cancelled pre-edit must report nothing.
    sendInputMethod(editor, "");
    EXPECT_TRUE(reported.empty()) << "seed 11";
    sendInputMethod(editor, "n");
    // The commit must report just its one character, not the whole block.
    sendInputMethod(editor, "", QString::fromUtf8("\u00F1"));
    EXPECT_EQ(reported, (std::vector<std::array<int, 3>>{{at, 0, 1}})) << "seed 11";
    // ñ is byte 0xF1 in the editor's text.
    text.insert(size_t(at), "\xF1");
    EXPECT_EQ(editor.ansiText(), text) << "seed 11";
}

// ---------------------------------------------------------------------------------------
// Colours

struct RichEditorColourTest : ::testing::Test {
    RichEditor editor;
    const QColor blue{0, 0, 255};
    void SetUp() override {
        // 20 characters, with 5-9 coloured.
        editor.setAnsiText("0123456789abcdefghij");
        editor.setColouredRanges({{5, 5}}, blue);
    }
    // The positions in `c`, as a string of '#' and '.', by colourAt.
    std::string shownIn(const QColor& c) const {
        std::string marks;
        // Compares colourAt at each position with `c`.
        for (int p = 0; p < editor.textLength(); ++p) marks += editor.colourAt(p) == c ? '#' : '.';
        return marks;
    }
    // The same, by what the blocks' layouts paint.
    std::string paintedIn(const QColor& c) const {
        std::string marks(size_t(editor.textLength()), '.');
        // A format range's start is counted from its block, so block.position() is added to reach
        // text positions.
        for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next())
            for (const auto& range : block.layout()->formats())
                if (range.format.foreground().color() == c)
                    std::fill_n(marks.begin() + block.position() + range.start, range.length, '#');
        return marks;
    }
};

TEST_F(RichEditorColourTest, RangesFollowEditsAndDoNotSpread) {
    // Traced on the range 5-9. "XY" typed at 2 moves it to 7-11. Text typed at its start (5) or
    // its end (10) stays outside it, so it becomes 6-10 or stays 5-9. "XY" typed inside, at 7,
    // grows it to 5-11. Deleting 3-6 leaves 7-9 of the range, which moves to 3-5. blueTo is one
    // past the last coloured position.
    const struct {
        const char* name;
        int position, selected;
        const char* typed;  // nullptr: the Delete key
        int length, blueFrom, blueTo;
    } cases[] = {
        {"type before", 2, 0, "XY", 22, 7, 12},
        {"type at the start", 5, 0, "X", 21, 6, 11},
        {"type at the end", 10, 0, "X", 21, 5, 10},
        {"type inside", 7, 0, "XY", 22, 5, 12},
        {"delete across the start", 3, 4, nullptr, 16, 3, 6},
        {"delete the whole range", 4, 7, nullptr, 13, 0, 0},
        {"type over the whole range", 5, 5, "X", 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again to reset the text and the range for each case.
        SetUp();
        editor.setSelStart(c.position);
        editor.setSelLength(c.selected);
        if (c.typed)
            sendKey(&editor, Qt::Key_X, c.typed);
        else
            sendKey(&editor, Qt::Key_Delete);
        std::string expected(size_t(c.length), '.');
        std::fill(expected.begin() + c.blueFrom, expected.begin() + c.blueTo, '#');
        EXPECT_EQ(shownIn(blue), expected);
        EXPECT_EQ(paintedIn(blue), expected);
    }
}

TEST_F(RichEditorColourTest, RangesComeInAnyOrderOverlapAndReplaceTheOldOnes) {
    // Clipping traced: {-2, 3} keeps only 0, {18, 9} keeps 18 and 19, and {30, 2} and the
    // negative-length {3, -1} colour nothing. Whatever order the ranges come in, overlaps colour
    // each position once.
    const struct {
        const char* name;
        std::vector<TextRange> ranges;
        const char* blue;
    } cases[] = {
        {"unsorted and overlapping", {{12, 3}, {5, 4}, {7, 3}, {14, 2}}, ".....#####..####...."},
        {"touching", {{2, 2}, {4, 1}}, "..###..............."},
        {"outside the text clipped", {{-2, 3}, {18, 9}, {30, 2}, {3, -1}}, "#.................##"},
        {"empty and none", {{6, 0}}, "...................."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setColouredRanges(c.ranges, blue);
        EXPECT_EQ(shownIn(blue), c.blue);
        EXPECT_EQ(paintedIn(blue), c.blue);
    }
    editor.setColouredRanges({{1, 2}, {8, 3}}, blue);
    editor.setColouredRanges({{2, 7}}, Qt::red);  // another colour repaints every range
    EXPECT_EQ(shownIn(Qt::red), "..#######...........");
    EXPECT_EQ(paintedIn(Qt::red), "..#######...........");
    // Nothing blue remains: each call replaces the previous ranges together with their colour.
    EXPECT_EQ(paintedIn(blue), "....................");
    // Uncoloured text keeps the palette's text colour.
    EXPECT_EQ(editor.colourAt(0), editor.palette().color(QPalette::Text));
    // New text drops the ranges.
    editor.setAnsiText("0123456789");
    EXPECT_EQ(shownIn(Qt::red), "..........");
    EXPECT_EQ(paintedIn(Qt::red), "..........");
}

TEST_F(RichEditorColourTest, ColouringIsNoEditButIsPainted) {
    EditRecorder recorder(editor);
    // A lone CR at 2 and a CR LF at 5-6. The LF breaks the block, so the second block starts at 7.
    editor.setAnsiText("ab\rcd\r\nefghijklmnop");
    std::vector<TextRange> ranges;
    // Ranges at 0, 3, 6, 9, 12 and 15, two positions each.
    for (int start = 0; start < 16; start += 3) ranges.push_back({start, 2});
    editor.setColouredRanges(ranges, blue);
    EXPECT_EQ(recorder.edits.size(), 1u);  // the setAnsiText
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_FALSE(editor.document()->isModified());
    EXPECT_EQ(editor.ansiText(), "ab\rcd\r\nefghijklmnop");

    const QTextBlock second = editor.document()->findBlock(8);  // "efghijklmnop" from 7
    const auto formats = second.layout()->formats();
    // {9, 2} lies in the second block, at block offset 9 - 7 = 2.
    const bool paintsNine = std::any_of(formats.begin(), formats.end(), [&](const QTextLayout::FormatRange& r) {
        return r.start == 2 && r.length == 2 && r.format.foreground().color() == blue;
    });
    EXPECT_TRUE(paintsNine);  // positions 9 and 10
    const auto first = editor.document()->firstBlock().layout()->formats();
    // The lone CR at 2, between the blue ranges at 0-1 and 3-4, must be painted grey.
    const bool greyMark = std::any_of(first.begin(), first.end(), [](const QTextLayout::FormatRange& r) {
        return r.start == 2 && r.length == 1 && r.format.foreground().color() == QColor(Qt::gray);
    });
    EXPECT_TRUE(greyMark);
}

// An owner of stretches, as the main window is of its links: it moves them with every
// edit through a mark model and hands them all to the editor again.
struct StretchOwner {
    RichEditor& editor;
    std::vector<TextRange> ranges;
    pdb::MarkModel marks;
    QObject connection;
    StretchOwner(RichEditor& e, const std::vector<TextRange>& initial) : editor(e), ranges(initial) {
        std::vector<pdb::Link> links;
        // Each range becomes a link aimed at position 0 of another document, so to the model only
        // its offset and length matter.
        for (const TextRange& r : initial) links.push_back({r.start, r.length, 0, "Elsewhere"});
        marks = pdb::MarkModel({}, links, "Here");
        editor.setColouredRanges(ranges, Qt::blue);
        // On every edit the model moves the links, and then the whole set is handed to the editor
        // again.
        QObject::connect(&editor, &RichEditor::textEdited, &connection, [this](int at, int removed, int added) {
            marks.apply(pdb::TextChange::edit(at, removed, added));
            ranges.clear();
            for (const pdb::Link& l : marks.links()) ranges.push_back({l.offset, l.length});
            editor.setColouredRanges(ranges, Qt::blue);
        });
    }
    // The positions the stretches cover, as '#' and '.'.
    std::string covered() const {
        std::string marks(size_t(editor.textLength()), '.');
        for (const TextRange& r : ranges)
            for (int p = r.start; p < r.start + r.length && p < editor.textLength(); ++p) marks[size_t(p)] = '#';
        return marks;
    }
};

// Random edits of every kind on a text of many lines, with and without an owner that sets
// the stretches after each: what is painted is always what is held.
TEST(RichEditorColourFollowTest, PaintedColoursMatchTheStretchesThroughRandomEdits) {
    // A new seed on each run. Every failure shows it, so that run can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // below(n) returns 0 to n - 1, and 0 when n is 0 or less, so an emptied text is handled.
    const auto below = [&random](int n) { return int(random() % unsigned(std::max(n, 1))); };
    std::string text;
    // 40 lines of 0-29 copies of one letter each, every line ending in LF.
    for (int line = 0; line < 40; ++line) text += std::string(size_t(below(30)), char('a' + line % 26)) + "\n";
    // Run once with the editor keeping its own ranges, and once with an owner resetting them after
    // every edit.
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "alone");
        RichEditor editor;
        editor.setAnsiText(text);
        std::vector<TextRange> initial;
        // 30 ranges of 1-40 positions at random starts, some of them reaching past the end.
        for (int i = 0; i < 30; ++i) initial.push_back({below(editor.textLength()), 1 + below(40)});
        std::optional<StretchOwner> owner;
        if (owned) owner.emplace(editor, initial);
        else editor.setColouredRanges(initial, Qt::blue);
        for (int step = 0; step < 150; ++step) {
            const int at = below(editor.textLength());
            editor.setSelStart(at);
            // About a quarter of the steps start from a selection of up to 29 characters.
            editor.setSelLength(below(4) == 0 ? below(30) : 0);
            // Cases 0-4 make an edit; 5, the last value below(6) can return, undoes one.
            switch (below(6)) {
            case 0: editor.setSelAnsiText(std::string(size_t(below(3)), 'x') + (below(2) ? "\n" : "") + "y"); break;
            case 1: sendKey(&editor, Qt::Key_Delete); break;
            case 2: sendKey(&editor, Qt::Key_Backspace); break;
            case 3:
                sendInputMethod(editor, QStringLiteral("e"));
                sendInputMethod(editor, {}, QStringLiteral("\u00e9"));
                break;
            case 4: {
                QTextCursor cursor(editor.document());
                cursor.beginEditBlock();
                cursor.setPosition(at);
                cursor.insertText(QStringLiteral("pq"));
                cursor.setPosition(below(editor.textLength()));
                // U+2029 is a paragraph break, so this edit also splits a block.
                cursor.insertText(QStringLiteral("\u2029r"));
                cursor.endEditBlock();
                break;
            }
            default: editor.undo(); break;
            }
            // After every step, what colourAt shows and what is painted must agree. With an owner,
            // both must also equal the model's stretches.
            const ColourMaps maps = colourMaps(editor, Qt::blue);
            ASSERT_TRUE(agree(maps)) << "step " << step << "\n" << maps.shown << "\n" << maps.painted;
            if (owned) {
                ASSERT_EQ(maps.shown, owner->covered()) << "step " << step;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Find

struct RichEditorFindTest : ::testing::Test {
    RichEditor editor;
    // 'Word' 0-3, 'sword' 5-9, 'words' 11-15, CR LF 16-17, 'word' 18-21, '.' 22, 'WORD' 24-27: 28
    // characters.
    void SetUp() override { editor.setAnsiText("Word sword words\r\nword. WORD"); }
};

TEST_F(RichEditorFindTest, OptionsAndBounds) {
    // Traced. Case-insensitive 'word' from the start finds 'Word' at 0. Matching case finds the
    // one inside 'sword' at 6, or, from 7, the one in 'words' at 11. Whole-word matching skips
    // both and finds 18. An end of 21 cuts 'word' at 18-21 short, so nothing is found, while an
    // end of 22 admits it. A start of -1, with only an empty selection at 3, searches the whole
    // text.
    const struct {
        const char* what;
        int start, end;
        bool wholeWord, matchCase;
        int expected;
    } cases[] = {
        {"word", -1, -1, false, false, 0},   {"word", 0, -1, false, true, 6},
        {"word", 7, -1, false, true, 11},    {"word", 0, -1, true, true, 18},
        {"word", 1, -1, true, false, 18},    {"word", 19, -1, true, false, 24},  // ends the text
        {"word", 1, 21, true, false, -1},    {"word", 1, 22, true, false, 18},
        {"\r\nWORD", 0, -1, false, false, 16}, {"word.", 0, -1, true, false, 18},
        {"WORD", 25, -1, false, false, -1},  {"", 0, -1, false, false, -1},
        {"word", 50, -1, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what + std::to_string(c.start));
        // Caret at 3 with no selection: a failed find must leave it there, and a match must select
        // exactly the match.
        editor.setSelStart(3);
        EXPECT_EQ(editor.find(c.what, c.start, c.end, c.wholeWord, c.matchCase), c.expected);
        EXPECT_EQ(editor.selStart(), c.expected < 0 ? 3 : c.expected);
        EXPECT_EQ(editor.selLength(), c.expected < 0 ? 0 : int(strlen(c.what)));
    }
}

TEST(RichEditorCaseTest, CaseIsIgnoredForEvery1252Letter) {
    RichEditor editor;
    editor.setAnsiText("x \x8A\xE9t\xE9 \x8C");  // "x Šété Œ"
    EXPECT_EQ(editor.find("\x9A\xC9T\xC9", 0, -1, true, false), 2);  // "šÉTÉ"
    // With case matching, the same letters in the other case are not found.
    EXPECT_EQ(editor.find("\x9A\xC9T\xC9", 0, -1, true, true), -1);
    EXPECT_EQ(editor.find("\x9C", 0, -1, true, false), 7);  // "œ"
}

TEST_F(RichEditorFindTest, WithoutBoundsSearchesTheSelection) {
    editor.setSelStart(5);
    editor.setSelLength(11);  // "sword words"
    // No whole 'word' lies inside "sword words", so the find fails and the selection stays.
    EXPECT_EQ(editor.find("word", -1, -1, true, false), -1);
    EXPECT_EQ(editor.selStart(), 5);
    EXPECT_EQ(editor.selLength(), 11);
    // Called with the text alone, find takes the 'word' inside 'sword' at 6, so its defaults do
    // not ask for whole words.
    EXPECT_EQ(editor.find("word"), 6);
}

TEST(RichEditorLongFindTest, AgreesWithPlainSearchAcrossManyBlocks) {
    // A fixed seed, 7. 30000 characters drawn from a, b, CR and LF make many blocks and every
    // line-end combination.
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 30000; ++i) text += "ab\r\n"[random() % 4];
    RichEditor editor;
    editor.setAnsiText(text);
    for (const std::string needle : {"ab\r\nb", "\n\r", "bbbbbbba", "\r\n\r\n\r\n"}) {
        // From every 997th start, each result must match std::string::find on the same bytes.
        for (size_t start = 0; start < text.size(); start += 997) {
            const size_t expected = text.find(needle, start);
            ASSERT_EQ(editor.find(needle, int(start), -1, false, true),
                      expected == std::string::npos ? -1 : int(expected))
                << "seed 7, from " << start;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Grid

struct GridTest : ::testing::Test {
    Grid grid;
    std::vector<std::string> log;
    bool skipCellEvents = false;

    void SetUp() override {
        grid.setCols(4);
        for (int col = 0; col < 4; ++col) grid.setTextMatrix(0, col, "head" + QString::number(col));
        // AddItem splits at tabs: column 0 stays empty, column 1 gets 'rN' and column 2 gets N.
        // These are rows 1-5, below the header row 0.
        for (int row = 1; row <= 5; ++row) grid.AddItem("\tr" + QString::number(row) + "\t" + QString::number(row));
        // Like the forms' handlers, the recorder ignores events while skipCellEvents is set.
        auto record = [this](const char* what) {
            return [this, what] {
                // Logged as L or E followed by the grid's Row and Col at the time of the event.
                if (!skipCellEvents) log.push_back(what + std::to_string(grid.Row()) + "," + std::to_string(grid.Col()));
            };
        };
        QObject::connect(&grid, &Grid::cellLeave, &grid, record("L"));
        QObject::connect(&grid, &Grid::cellEnter, &grid, record("E"));
        QObject::connect(&grid, &Grid::gridClicked, &grid, [this] { log.push_back("C"); });
    }
    void show() {
        grid.resize(300, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ASSERT_TRUE(grid.hasFocus());
        ASSERT_EQ(takeLog(), std::vector<std::string>{}) << "taking the focus moves no cell";
    }
    // Grid rows count the header as row 0 and widget rows do not, so Grid row r is widget row r -
    // 1.
    QPoint cellCentre(int row, int col) const { return grid.visualItemRect(grid.item(row - 1, col)).center(); }
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    // The marker handlers of the forms: move the column to 0 while leaving a cell.
    void moveToColumnZeroOnLeave() {
        QObject::connect(&grid, &Grid::cellLeave, &grid, [this] {
            // The flag keeps the recorder quiet during setCol, and stops this handler from acting
            // again if setCol raises cell events of its own.
            if (skipCellEvents) return;
            skipCellEvents = true;
            grid.setCol(0);
            skipCellEvents = false;
        });
    }
};

TEST_F(GridTest, CountsRowsAndColumnsTheFormsWay) {
    // Rows() counts the header row, so five items give 6.
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "head2");
    EXPECT_EQ(grid.TextMatrix(0, 2), "head2");
    EXPECT_EQ(grid.TextMatrix(3, 1), "r3");
    EXPECT_EQ(grid.TextMatrix(6, 1), "");
    // The fifth field has no column and is dropped. "-12 px" reads as -12 by its leading number.
    grid.AddItem("\tlast\t-12 px\tfour\tdropped");
    EXPECT_EQ(grid.TextMatrix(6, 3), "four");
    EXPECT_EQ(grid.NumberMatrix(6, 2), -12);
    // Removing row 2 moves the rows below it up.
    grid.RemoveItem(2);
    EXPECT_EQ(grid.TextMatrix(2, 1), "r3");
    // setRows(1) leaves only the header. The widget keeps the header texts even though it holds no
    // rows.
    grid.setRows(1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.TextMatrix(0, 1), "head1");
}

TEST_F(GridTest, CellEventsLeaveThenEnterOncePerChange) {
    // Each move raises leave for the old cell, then enter for the new one. A move to the current
    // cell, or to a row or column that does not exist, raises nothing. Row 0 is accepted, and the
    // widget then has no current row.
    const struct {
        std::function<void(Grid&)> move;
        std::vector<std::string> events;
    } steps[] = {
        {[](Grid& g) { g.setRow(2); }, {"L0,0", "E2,0"}},
        {[](Grid& g) { g.setRow(2); }, {}},
        {[](Grid& g) { g.setCol(3); }, {"L2,0", "E2,3"}},
        {[](Grid& g) { g.setRow(4); }, {"L2,3", "E4,3"}},
        {[](Grid& g) { g.setRow(6); }, {}},  // no such row
        {[](Grid& g) { g.setRow(0); }, {"L4,3", "E0,3"}},
        {[](Grid& g) { g.setCol(1); }, {"L0,3", "E0,1"}},
        {[](Grid& g) { g.setCol(4); }, {}},  // no such column
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].move(grid);
        EXPECT_EQ(takeLog(), steps[i].events) << "step " << i;
        EXPECT_EQ(grid.currentRow(), grid.Row() - 1) << "step " << i;
    }
    // Moves made in code select no items.
    EXPECT_TRUE(grid.selectedItems().isEmpty());
}

TEST_F(GridTest, UserMovesRaiseTheEventsAndTheClick) {
    show();
    // The first click leaves 0,0, enters 3,2 and then reports the click.
    sendClick(grid.viewport(), Qt::LeftButton, cellCentre(3, 2));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"L0,0", "E3,2", "C"}));
    sendClick(grid.viewport(), Qt::LeftButton, cellCentre(3, 2));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"C"}));
    sendKey(&grid, Qt::Key_Down);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"L3,2", "E4,2"}));
    // A click below the last row moves nothing and reports no click.
    sendClick(grid.viewport(), Qt::LeftButton, QPoint(5, grid.viewport()->height() - 2));  // below the rows
    EXPECT_EQ(takeLog(), std::vector<std::string>{});

    std::vector<QPoint> rightPresses;
    QObject::connect(&grid, &Grid::rightButtonDown, &grid, [&](const QPoint& at) { rightPresses.push_back(at); });
    sendClick(grid.viewport(), Qt::RightButton, cellCentre(1, 1));
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
    // The right button moves no cell and reports its press point in global coordinates.
    EXPECT_EQ(rightPresses, std::vector<QPoint>{grid.viewport()->mapToGlobal(cellCentre(1, 1))});
    EXPECT_EQ(grid.Row(), 4);
}

TEST_F(GridTest, ALeaveHandlerMovingTheColumnIsRespected) {
    show();
    moveToColumnZeroOnLeave();
    grid.setRow(2);
    grid.setCol(2);
    takeLog();
    grid.setRow(3);  // a command: the column the handler set stays
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"L2,2", "E3,0"}));
    sendClick(grid.viewport(), Qt::LeftButton, cellCentre(5, 2));  // the user: the clicked cell
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"L3,0", "E5,2", "C"}));
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(grid.currentColumn(), 2);
}

TEST_F(GridTest, StructuralChangesRaiseNoEvents) {
    grid.setRow(4);
    takeLog();
    grid.AddItem("\tr6");
    // Removing row 1, above the current row 4, moves Row to 3, which is still 'r4'.
    grid.RemoveItem(1);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 1), "r4");
    // Removing the current row leaves no current row: Row is 0 and the widget row is -1.
    grid.RemoveItem(3);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    grid.setRow(2);
    // Cutting the rows back past the current one also resets Row to 0, again without events.
    grid.setRows(2);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"L0,0", "E2,0"}));  // the setRow only
}

TEST_F(GridTest, SortsNumbersAndBytesStably) {
    // Numeric order traced: -2147483648 (f), -5 (b), 'x' read as 0 (d), 2 (c), '2 ' also 2 and
    // kept after c, then 10 (a). Strings sort by byte: 'B' 0x42, 'Z', '_', 'a', the second 'a'
    // after the first, 'b', Œ 0x8C, é 0xE9. In the series, "Tale AA" comes after "Tale Z", so
    // plain byte order does not decide that case.
    const struct {
        std::vector<QString> keys;
        bool numeric;
        const char* order;  // column 1 labels after sorting
    } cases[] = {
        {{"10", "-5", "2", "x", "2 ", "-2147483648"}, true, "fbdcea"},
        {{"b", "B", utf16(u"\u0152"), "a", "_", utf16(u"\u00E9"), "Z", "a"}, false, "bgedhacf"},  // Œ is 0x8C, é 0xE9
        {{"Tale AA", "Tale B", "Tale A", "Tale Z", "Tale"}, false, "ecbda"},  // a series as it runs
    };
    for (const auto& c : cases) {
        grid.setRows(1);
        for (size_t i = 0; i < c.keys.size(); ++i) grid.AddItem("\t" + QString(QChar('a' + int(i))) + "\t" + c.keys[i]);
        grid.setRow(3);
        // Row 3 is made current and marked. After sorting, both must be on that row wherever it
        // moved, with no cell events.
        grid.setMarker(3, true);
        const QString current = grid.TextMatrix(3, 1);
        takeLog();
        c.numeric ? grid.SortNumeric(2) : grid.SortString(2);
        QString labels;
        for (int row = 1; row < grid.Rows(); ++row) labels += grid.TextMatrix(row, 1);
        EXPECT_EQ(labels, c.order);
        EXPECT_EQ(grid.TextMatrix(grid.Row(), 1), current);
        EXPECT_TRUE(showsMarker(grid, grid.Row()));
        EXPECT_EQ(takeLog(), std::vector<std::string>{});
    }
}

// A column bound to numbers kept elsewhere reads them as they stand, row by row, through
// removals of rows; the other columns keep their cells.
TEST_F(GridTest, AColumnBoundToNumbersShowsThemAsTheyStand) {
    Grid bound;
    bound.setCols(3);
    std::vector<int> numbers{7, -12, 0, 2147483647};
    // Column 2 reads numbers[row - 1] whenever it is shown, so the vector must keep one entry per
    // data row, in step with the grid.
    bound.showNumbers(2, [&numbers](int row) { return numbers[size_t(row - 1)]; });
    for (size_t i = 0; i < numbers.size(); ++i) bound.appendRow({QString(), "r" + QString::number(i)});
    for (int row = 1; row < bound.Rows(); ++row) {
        EXPECT_EQ(bound.NumberMatrix(row, 2), numbers[size_t(row - 1)]);
        EXPECT_EQ(bound.TextMatrix(row, 2), QString::number(numbers[size_t(row - 1)]));
    }
    numbers = {8, -11, 1, 5};  // changed where they are kept
    // After the kept numbers change, numbersChanged brings the shown text up to date.
    bound.numbersChanged();
    EXPECT_EQ(bound.TextMatrix(2, 2), "-11");
    numbers.erase(numbers.begin() + 1);
    // The entry and the row are removed together. Row 2 is now 'r2', whose number is 1.
    bound.RemoveItem(2);
    EXPECT_EQ(bound.TextMatrix(2, 1), "r2");
    EXPECT_EQ(bound.NumberMatrix(2, 2), 1);
}

TEST_F(GridTest, MarkerIsABlueTriangleInColumnZero) {
    const QImage picture = Grid::markerPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(5, 9));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x) {
            // A triangle pointing right: column x is blue from row x to row 8 - x, so column 0 is
            // blue over its full height and column 4 in a single pixel.
            const bool inside = y >= x && y <= 8 - x;
            EXPECT_EQ(picture.pixelColor(x, y), inside ? QColor(Qt::blue) : QColor(Qt::white)) << x << "," << y;
        }
    grid.setMarker(2, true);
    grid.setMarker(0, true);
    EXPECT_TRUE(showsMarker(grid, 2));
    EXPECT_FALSE(showsMarker(grid, 1));
    // item(1, 0) is widget row 1, which is Grid row 2.
    EXPECT_FALSE(grid.item(1, 0)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    grid.setMarker(2, false);
    EXPECT_FALSE(showsMarker(grid, 2));
}

TEST_F(GridTest, WidthsAreTwipsAtTheScreenDpi) {
    // The expected pixel counts assume 96 dots per inch. At 1440 twips per inch, that makes 15
    // twips a pixel.
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInchX(), 96);
    grid.setColWidth(0, 250);
    // 250 twips are 16.67 pixels, rounded to 17. ColWidth still returns the 250 that was set, not
    // 17 x 15 = 255.
    EXPECT_EQ(grid.columnWidth(0), 17);
    EXPECT_EQ(grid.ColWidth(0), 250);
    grid.horizontalHeader()->resizeSection(0, 20);  // as the user drags it
    // A width set through the header, 20 pixels, reads as 20 x 15 = 300 twips.
    EXPECT_EQ(grid.ColWidth(0), 300);
    // Width 0 hides the column, and a non-zero width shows it again.
    grid.setColWidth(2, 0);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.ColWidth(2), 0);
    grid.setColWidth(2, 1500);
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(2), 100);
    grid.resize(200, 100);
    // 200 pixels make 3000 twips.
    EXPECT_EQ(grid.WidthTwips(), 3000);
}

// As in a list view: one line of the font and a small margin, whatever the font; every
// cell of a row placed alike.
TEST_F(GridTest, RowsAreOneLineTallAndTheirCellsAlignedAlike) {
    show();
    QFont large = grid.font();
    large.setPointSize(large.pointSize() * 2);
    for (const QFont& font : {grid.font(), large}) {
        grid.setFont(font);
        grid.AddItem("\tadded\t6");
        const int line = grid.fontMetrics().height();
        for (int row = 0; row < grid.rowCount(); ++row) {
            // Each row must be at least one line of the current font and at most six pixels more,
            // checked for both the normal and the doubled font.
            EXPECT_GE(grid.rowHeight(row), line) << "row " << row;
            EXPECT_LE(grid.rowHeight(row), line + 6) << "row " << row;
        }
    }
    // Every cell, including the ones added later, must be left-aligned and vertically centred.
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int col = 0; col < grid.columnCount(); ++col)
            EXPECT_EQ(grid.item(row, col)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter))
                << "row " << row << ", column " << col;
}

TEST(TwipsWidgetTest, RoundsToTheNearestPixelAndTwip) {
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    // 15 twips a pixel at 96 dpi, rounded to the nearest pixel: -250 twips are -16.67 pixels, so
    // -17.
    EXPECT_EQ(twips::toPixelsX(1440), 96);
    EXPECT_EQ(twips::toPixelsY(7), 0);  // 0.47 pixel
    EXPECT_EQ(twips::toPixelsY(8), 1);  // 0.53 pixel
    EXPECT_EQ(twips::toPixelsX(-250), -17);
    EXPECT_EQ(twips::fromPixelsY(17), 255);
}

TEST_F(GridTest, RowVisibilityMeansTheWholeRow) {
    show();
    EXPECT_FALSE(grid.NeedsScroll());
    for (int row = 6; row <= 40; ++row) grid.AddItem("\tr" + QString::number(row));
    // The number of whole rows that fit in the viewport. The ASSERT below makes sure a partly
    // shown row follows them.
    const int fullRows = grid.viewport()->height() / grid.rowHeight(0);
    ASSERT_NE(grid.viewport()->height() % grid.rowHeight(0), 0) << "a partly shown row is needed";
    EXPECT_TRUE(grid.RowIsVisible(0));
    // Grid row fullRows is the last whole one, since row 0 is the header above the viewport. The
    // partly shown row after it does not count as visible.
    EXPECT_TRUE(grid.RowIsVisible(fullRows));
    EXPECT_FALSE(grid.RowIsVisible(fullRows + 1));
    EXPECT_TRUE(grid.NeedsScroll());

    int scrolled = 0;
    QObject::connect(&grid, &Grid::scrolled, &grid, [&] { ++scrolled; });
    // Scrolling emits scrolled at least once. Afterwards the last row, 40, is whole, row 1 is out
    // of view, and row 41 does not exist.
    grid.scrollToBottom();
    EXPECT_GE(scrolled, 1);
    EXPECT_TRUE(grid.RowIsVisible(40));
    EXPECT_FALSE(grid.RowIsVisible(1));
    EXPECT_FALSE(grid.RowIsVisible(41));
}

TEST_F(GridTest, CellRectanglesAreInTwipsOfTheGrid) {
    show();
    // visualItemRect is in viewport coordinates. Adding the viewport's position gives grid
    // coordinates, the ones cellRectTwips converts to twips.
    const QRect cell = grid.visualItemRect(grid.item(1, 2)).translated(grid.viewport()->pos());
    const QRect inTwips = grid.cellRectTwips(2, 2);
    EXPECT_EQ(inTwips.topLeft(), QPoint(twips::fromPixelsX(cell.x()), twips::fromPixelsY(cell.y())));
    EXPECT_EQ(inTwips.width(), grid.ColWidth(2));
    EXPECT_EQ(inTwips.height(), twips::fromPixelsY(grid.rowHeight(1)));
    // Row 0, the header, is placed at the header's own top.
    EXPECT_EQ(grid.cellRectTwips(0, 2).y(), twips::fromPixelsY(grid.horizontalHeader()->y()));
}

TEST(LeadingNumber, ReadsTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"4", 4},
        {"007", 7},
        {" 5", 5},
        {"\t 42 ", 42},
        {"-12px", -12},
        {"+7", 7},
        {"-", 0},
        {"- 3", 0},
        {"--3", 0},
        {"1 2", 1},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"\xd9\xa3", 0}, // an Arabic-Indic digit three is not a decimal digit here
    };
    // Traced from the cases: spaces and tabs before the number are skipped, and a sign must be
    // followed at once by a digit. Reading stops at the first non-digit, and an empty or
    // non-numeric start gives 0. Values beyond int clamp to INT_MAX or INT_MIN.
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << "text \"" << c.text << '"';
}

}  // namespace
