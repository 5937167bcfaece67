// Links in the text: following a click on a link, bookmark and link positions kept in step
// with every kind of edit, the links' colour, and the text's context menu.

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextBlock>
#include <QtTest/QTest>

#include <functional>

#include "EditorColours.h"
#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "InputEvents.h"
#include "MainWindowTest.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

// The colour link text must have; expectBlueIsTheLinks compares each position's colour against it,
// so a change of link colour must change this value too.
const QColor kBlue(0, 0, 255);

// Column 2 of every data row: bookmark positions, link offsets.
std::vector<int> positions(const Grid* grid) {
    // Row 0 of a Grid is its header, so data rows run from 1 to Rows() - 1, and an empty pane
    // gives an empty vector. NumberMatrix reads the cell's leading number.
    std::vector<int> out;
    for (int r = 1; r < grid->Rows(); ++r) out.push_back(grid->NumberMatrix(r, 2));
    return out;
}

// Every cell of every data row.
std::vector<QStringList> cells(const Grid* grid) {
    // Rows come back in pane order, one list per data row holding every column including column 0,
    // so two snapshots compare equal only when every cell matches.
    std::vector<QStringList> rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->Cols(); ++c) row << grid->TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

template <class Base = ::testing::Test>
class WindowTest : public GuiTestBase<Base> {
protected:
    // Each test gets a new main window that is shown and exposed, so the clicks and cursor
    // rectangles the tests use land on real geometry. A failed ASSERT here ends SetUp, and gtest
    // then skips the test body.
    void SetUp() override {
        GuiTestBase<Base>::SetUp();
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Writes `doc` into the test's own file area as `name`.pdb and returns the path. A failed
    // write is reported, but the path is still returned so callers can pass it straight to open.
    QString write(const char* name, const pdb::Document& doc) {
        const QString path = this->file(QString::fromLatin1(name) + ".pdb");
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    // The scripted answer must be queued before the action fires, because the Open dialog is asked
    // for while trigger() runs. Several paths open several documents; the tests expect the first
    // path to be the one shown.
    void open(const QStringList& paths) {
        this->prompts.expect(ScriptedPrompts::Open).givingFiles(paths);
        w->actions().openAction->trigger();
    }

    // A left click in the text that leaves the caret at `position`.
    void clickAt(int position) {
        // A cursor on the document, not the editor's own cursor, so finding the point leaves the
        // selection untouched. The centre of cursorRect is where the caret stands in front of
        // `position`, so the click puts it there.
        QTextCursor cursor(w->editor()->document());
        cursor.setPosition(position);
        QTest::mouseClick(w->editor()->viewport(), Qt::LeftButton, {}, w->editor()->cursorRect(cursor).center());
    }

    // The blue text is exactly the stretches of the link rows, by colourAt and as painted.
    void expectBlueIsTheLinks() {
        // One character per text position: '.' for plain text and '#' for linked text. Offsets
        // come from column 2 and lengths from column 3 of each link row. Marking stops at the
        // text's end, so a link reaching past it cannot index out of range, and overlapping links
        // just mark the same positions twice.
        std::string linked(size_t(w->editor()->textLength()), '.');
        for (int r = 1; r < w->linksPane()->Rows(); ++r) {
            const int offset = w->linksPane()->NumberMatrix(r, 2), length = w->linksPane()->NumberMatrix(r, 3);
            for (int p = offset; p < offset + length && p < int(linked.size()); ++p) linked[size_t(p)] = '#';
        }
        // shown and painted are two maps of the blue positions in the same '#'/'.' form. The first
        // check ties the colour to the links; the second ties the two maps to each other and
        // prints both when it fails.
        const ColourMaps blue = colourMaps(*w->editor(), kBlue);
        EXPECT_EQ(blue.shown, linked);
        EXPECT_TRUE(agree(blue)) << blue.shown << "\n" << blue.painted;
    }

    // Owned by the fixture. Tests that need a fresh window replace it, which destroys the previous
    // window.
    std::unique_ptr<frmQuillet> w;
};

// ---------------------------------------------------------------------------------------
// Positions and colours through edits

// Lines of ten characters: '0'-'9', LF at 10, 'a'-'j' from 11, LF at 21, 'k'-'t' from 22,
// LF at 32, 'u'-'z' from 33.
const pdb::Document kLines{"Lines",
                          "0123456789\nabcdefghij\nklmnopqrst\nuvwxyz",
                          {{"Five", 5}, {"Eleven", 11}, {"TwentyFive", 25}},
                          {{12, 4, 0, "Lines"}, {20, 5, 3, "Lines"}, {33, 3, 6, "Lines"}}};

// What the window must see of each input: the edits it then moves the marks through. How
// marks follow an edit is the mark model's own concern (its tests hold the rules); here the
// window must hand it each input as the edit it was, and show the result.
struct EditCase {
    // Used only as the printed and generated test name. It must stay unique once every character
    // that is not a letter or digit becomes an underscore.
    const char* name;
    // The selection set before `edit` runs. A non-zero length makes the edit replace or delete
    // that stretch.
    int selStart, selLength;
    std::function<void(RichEditor&)> edit;
    // The changes the window is expected to hand its mark model, in order. The list is empty when
    // the input must leave the marks as the file has them, as after an undo.
    std::vector<pdb::TextChange> seen;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// The key code does not matter here. The event's text is what gets inserted, so any text can be
// typed with Key_X.
void type(RichEditor& e, const char* text) { sendKey(&e, Qt::Key_X, QString::fromLatin1(text)); }

// Goes through the system clipboard, which the whole process shares, so each paste replaces
// whatever was there before.
void paste(RichEditor& e, const char* text) {
    QApplication::clipboard()->setText(QString::fromLatin1(text));
    e.paste();
}

// Shorthand for building the expected changes. Judged by its uses, the arguments are position,
// characters removed and characters added. For example, Backspace with the caret at 12 removes the
// one character at 11, giving edit(11, 1, 0).
const auto edit = pdb::TextChange::edit;

// Positions refer to kLines: 11 is the bookmark "Eleven", and the links cover 12-15 ("bcde"),
// 20-24 and 33-35. The undo cases expect no change at all, so the window must end holding exactly
// the marks it loaded.
const EditCase kEdits[] = {
    {"type before everything", 3, 0, [](RichEditor& e) { type(e, "X"); }, {edit(3, 0, 1)}},
    {"type at a bookmark", 11, 0, [](RichEditor& e) { type(e, "X"); }, {edit(11, 0, 1)}},
    {"type at a link's start", 12, 0, [](RichEditor& e) { type(e, "X"); }, {edit(12, 0, 1)}},
    {"type inside a link", 14, 0, [](RichEditor& e) { type(e, "X"); }, {edit(14, 0, 1)}},
    {"type right after a link", 16, 0, [](RichEditor& e) { type(e, "X"); }, {edit(16, 0, 1)}},
    {"Enter", 8, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Return, "\r"); }, {edit(8, 0, 1)}},
    {"Backspace over a bookmark", 12, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Backspace); }, {edit(11, 1, 0)}},
    {"Delete a link's first character", 12, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {edit(12, 1, 0)}},
    {"Delete inside a link", 22, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {edit(22, 1, 0)}},
    {"delete three before a bookmark", 0, 3, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {edit(0, 3, 0)}},
    {"paste three", 0, 0, [](RichEditor& e) { paste(e, "pqr"); }, {edit(0, 0, 3)}},
    {"paste over a link's start", 12, 2, [](RichEditor& e) { paste(e, "pq"); }, {edit(12, 2, 2)}},
    // The same characters replaced: a diff would see a deletion at 14, the window the paste.
    {"paste over with what ends the same", 11, 4, [](RichEditor& e) { paste(e, "d"); }, {edit(11, 4, 1)}},
    {"type over a bookmark and a link", 10, 4, [](RichEditor& e) { type(e, "X"); }, {edit(10, 4, 1)}},
    {"type over the character at a bookmark", 11, 1, [](RichEditor& e) { type(e, "A"); }, {edit(11, 1, 1)}},
    {"undo typing", 3, 0,
     [](RichEditor& e) {
         type(e, "X");
         // The undo takes the X back, and the marks must then match the file's, since `seen` is
         // empty.
         e.undo();
     },
     {}},
    {"redo typing", 3, 0,
     [](RichEditor& e) {
         type(e, "X");
         e.undo();
         e.redo();
     },
     {edit(3, 0, 1)}},
    {"undo a deletion by the keys", 10, 6,
     [](RichEditor& e) {
         // Ctrl+Z is sent as a key, so the editor's own shortcut handling restores the six deleted
         // characters: the line feed at 10 and "abcde", which carry the bookmark at 11 and the
         // first link.
         sendKey(&e, Qt::Key_Delete);
         sendKey(&e, Qt::Key_Z, {}, Qt::ControlModifier);
     },
     {}},
    {"redo by Ctrl+Y", 3, 0,
     [](RichEditor& e) {
         type(e, "X");
         sendKey(&e, Qt::Key_Z, {}, Qt::ControlModifier);
         sendKey(&e, Qt::Key_Y, {}, Qt::ControlModifier);
     },
     {edit(3, 0, 1)}},
    {"undo typing over a selection", 10, 4,
     [](RichEditor& e) {
         // X replaces the four selected characters 10-13 and Y follows at 11. With `seen` empty,
         // this single undo must take back both keys.
         type(e, "X");
         type(e, "Y");
         e.undo();
     },
     {}},
    // A drag inside the text moves its selection in one edit block; here "c" moves behind
    // "f", so close that the two edits come as one stretch replaced.
    {"move by an edit block", 0, 0,
     [](RichEditor& e) {
         QTextCursor cursor(e.document());
         cursor.beginEditBlock();
         cursor.setPosition(13);
         cursor.deleteChar();
         // After the deletion, 16 is the old 17, just before 'g'. So the stretch 13-16, "cdef",
         // becomes "defc": edit(13, 4, 4).
         cursor.setPosition(16);
         cursor.insertText(QStringLiteral("c"));
         cursor.endEditBlock();
     },
     {edit(13, 4, 4)}},
    {"input-method composition", 12, 0,
     [](RichEditor& e) {
         // The pre-edit "e" is only shown and is not yet text. The commit then inserts é, one
         // character at 12, and that is the edit the marks must follow.
         sendInputMethod(e, QStringLiteral("e"));
         sendInputMethod(e, {}, QStringLiteral("\u00e9"));
     },
     {edit(12, 0, 1)}},
    {"drop from elsewhere", 0, 0, [](RichEditor& e) { dropAt(e, 3, QStringLiteral("dd")); }, {edit(3, 0, 2)}},
};

class EditTest : public WindowTest<::testing::TestWithParam<EditCase>> {};

TEST_P(EditTest, MarksFollowTheEditAsMadeAndThePanesShowThem) {
    const EditCase& c = GetParam();
    open({write("lines", kLines)});
    // The loaded state is checked first, so a failure after the edit cannot come from loading.
    ASSERT_EQ(positions(w->linksPane()), (std::vector<int>{12, 20, 33}));
    expectBlueIsTheLinks();
    ASSERT_FALSE(w->documentChanged());

    // The start is set before the length, because the length counts from the start just set.
    w->editor()->setSelStart(c.selStart);
    w->editor()->setSelLength(c.selLength);
    c.edit(*w->editor());
    // The reference model is built from the file's own marks and moved through exactly the changes
    // the case lists. The window passes only if it handed over each input as that edit.
    pdb::MarkModel expected(kLines.bookmarks, kLines.links, kLines.name);
    for (const pdb::TextChange& change : c.seen) expected.apply(change);
    EXPECT_TRUE(w->marks() == expected);
    std::vector<int> bookmarks, links;
    for (const pdb::Bookmark& b : expected.bookmarks()) bookmarks.push_back(b.position);
    for (const pdb::Link& l : expected.links()) links.push_back(l.offset);
    EXPECT_EQ(positions(w->bookmarksPane()), bookmarks);
    EXPECT_EQ(positions(w->linksPane()), links);
    // Each link row shows the link's text, length and target as they now stand.
    const std::string text = w->editor()->ansiText();
    // Asserted so the loop below cannot index past the pane's rows.
    ASSERT_EQ(cells(w->linksPane()).size(), expected.links().size());
    // In each link row, column 1 must hold the link's current characters, column 3 its length and
    // column 4 its target position.
    for (size_t i = 0; i < expected.links().size(); ++i) {
        const pdb::Link& l = expected.links()[i];
        const QStringList row = cells(w->linksPane())[i];
        EXPECT_EQ(row[1], QString::fromLatin1(text.substr(size_t(l.offset), size_t(l.length))));
        EXPECT_EQ(row[3].toInt(), l.length);
        EXPECT_EQ(row[4].toInt(), l.targetPosition);
    }
    expectBlueIsTheLinks();
    // Every case must leave the document marked as changed, including the cases whose undo
    // restores the text.
    EXPECT_TRUE(w->documentChanged());
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEdit, EditTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so every other character of the case name becomes '_'. The
                             // cast keeps isalnum defined for bytes above 127.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

class TextTest : public WindowTest<> {
protected:
    void SetUp() override {
        WindowTest<>::SetUp();
        // Every TextTest starts with kLines open and shown.
        open({write("lines", kLines)});
    }
};

TEST_F(TextTest, TextTypedAtALinksStartJoinsItAndRightAfterItDoesNot) {
    // 16 is just past the first link, which covers 12-15.
    w->editor()->setSelStart(16);
    type(*w->editor(), "A");
    // The A at 16 stays plain while 15 keeps the link colour: text typed right after a link does
    // not extend it.
    EXPECT_EQ(w->editor()->colourAt(15), kBlue);
    EXPECT_NE(w->editor()->colourAt(16), kBlue);
    // The link now starts with the typed character and still ends with its own last one.
    w->editor()->setSelStart(12);
    // B typed at the link's start joins the link, which now covers 12-16, "Bbcde".
    type(*w->editor(), "B");
    EXPECT_EQ(w->editor()->colourAt(12), kBlue);
    EXPECT_EQ(w->editor()->colourAt(16), kBlue);
    EXPECT_NE(w->editor()->colourAt(17), kBlue);
    EXPECT_EQ(w->linksPane()->TextMatrix(1, 1), "Bbcde");
    // Two characters were typed before the other two links, so 20 and 33 become 22 and 35.
    EXPECT_EQ(positions(w->linksPane()), (std::vector<int>{12, 22, 35}));
    expectBlueIsTheLinks();
}

// Filling the editor with a document's text is no edit: its marks stay where its file has them.
TEST_F(TextTest, ReadingADocumentMovesNoneOfItsMarks) {
    // The same marks as kLines over a text three characters longer. If reading the file counted as
    // an edit, every mark would move by three.
    open({write("more", {"More", "XYZ" + kLines.text, kLines.bookmarks, kLines.links})});
    Grid* list = w->documentsList();
    // Row 1 of the documents list is the document the fixture opened; row 2 is the new one.
    ASSERT_EQ(list->TextMatrix(2, 1), "More");
    // item() counts widget rows from 0 below the header, so item(1, 0) is list row 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1, 0)).center());
    ASSERT_EQ(w->shownDocumentName(), "More");
    EXPECT_EQ(positions(w->bookmarksPane()), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->linksPane()), (std::vector<int>{12, 20, 33}));
    EXPECT_FALSE(w->documentChanged());
    expectBlueIsTheLinks();
}

TEST_F(TextTest, EmptyingTheTextTakesEveryMarkAndUndoBringsThemAllBack) {
    const pdb::MarkModel before = w->marks();
    w->editor()->selectAll();
    // Deleting all the text removes every mark, leaving each pane with only its header row.
    sendKey(w->editor(), Qt::Key_Delete);
    ASSERT_EQ(w->editor()->textLength(), 0);
    EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
    EXPECT_EQ(w->linksPane()->Rows(), 1);
    // A further edit, so restoring takes two undo steps: the first takes back 'a', the second the
    // deletion.
    type(*w->editor(), "a");
    w->editor()->undo();
    w->editor()->undo();
    EXPECT_EQ(w->editor()->ansiText(), kLines.text);
    // The model must equal the one saved before, so the marks removed with the text come back as
    // they were.
    EXPECT_TRUE(w->marks() == before);
    EXPECT_EQ(positions(w->bookmarksPane()), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->linksPane()), (std::vector<int>{12, 20, 33}));
    expectBlueIsTheLinks();
}

TEST_F(TextTest, RemovingTheOnlyRowLeavesTheHeaderRow) {
    w->editor()->setSelStart(0);
    // Deleting 36 of the 39 characters, 0-35, removes every bookmark (5, 11, 25) and every link,
    // the last of which ends at 35. Only "xyz" is left.
    w->editor()->setSelLength(36);
    sendKey(w->editor(), Qt::Key_Delete);
    EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
    EXPECT_EQ(w->linksPane()->Rows(), 1);
    expectBlueIsTheLinks();
}

TEST_F(TextTest, EditsSavedAndReadAgainGiveTheSameRows) {
    const QString path = w->shownFile();
    w->editor()->setSelStart(3);
    type(*w->editor(), "XY");                // everything moves by two
    w->editor()->setSelStart(14);
    sendKey(w->editor(), Qt::Key_Backspace);  // the bookmark at 13 goes
    w->editor()->setSelStart(18);
    paste(*w->editor(), "\r\n");            // one line feed, between the first two links
    const std::string text = w->editor()->ansiText();
    const auto bookmarks = cells(w->bookmarksPane()), links = cells(w->linksPane());
    // Traced: "XY" at 3 moves the bookmarks to 7, 13, 27 and the links to 14, 22, 35. Backspace at
    // 14 removes the bookmark at 13 and pulls the later marks back by one, to 26 and to 13, 21,
    // 34. The line feed inserted at 18 then pushes everything from 18 on by one, giving 27 and 22,
    // 35. The link at 13 ends at 16, so it stays.
    ASSERT_EQ(positions(w->bookmarksPane()), (std::vector<int>{7, 27}));
    ASSERT_EQ(positions(w->linksPane()), (std::vector<int>{13, 22, 35}));

    // Saving must clear the changed state. The file is then read back on its own, not through the
    // window.
    w->actions().saveAction->trigger();
    EXPECT_FALSE(w->documentChanged());
    const pdb::Document saved = readBack(path);
    EXPECT_EQ(saved.text, text);
    ASSERT_EQ(saved.links.size(), 3u);
    EXPECT_EQ(saved.links[2].offset, 35);

    // Closing and reopening the same path must rebuild identical pane rows from the file alone.
    w->actions().closeAction->trigger();
    open({path});
    EXPECT_EQ(w->editor()->ansiText(), text);
    EXPECT_EQ(cells(w->bookmarksPane()), bookmarks);
    EXPECT_EQ(cells(w->linksPane()), links);
    expectBlueIsTheLinks();
    EXPECT_FALSE(w->documentChanged());
}

// Marks that replacing edits used to lose: pasting or typing over them, a link's length
// through edits inside it, a link's target in its own document, undoing a deletion. Saved and
// read back as the file holds them.
class ReplacingEditTest : public WindowTest<> {};

TEST_F(ReplacingEditTest, KeepsEveryMarkThroughSaveAndUndo) {
    const QString path = write("fruit", {"Fruit", "Apples and plums. Cherry pie.", {{"Plums", 11}, {"Cherry", 18}},
                                         {{11, 5, 18, "Fruit"}, {25, 3, 0, "Other"}}});
    open({path});
    ASSERT_EQ(w->shownDocumentName(), "Fruit");

    w->editor()->setSelStart(11);
    w->editor()->setSelLength(4);
    paste(*w->editor(), "P");  // "plum" at a bookmark and a link's start
    w->editor()->setSelStart(0);
    type(*w->editor(), "XY");  // before the link's target, a bookmark of this document
    w->editor()->setSelStart(25);
    w->editor()->setSelLength(1);
    sendKey(w->editor(), Qt::Key_Delete);  // the "i" of the link "pie"
    // The deletion shortened the link to "pe". Typing 'i' at 25, where the caret stayed, puts the
    // character back inside the link, so its length returns to 3.
    EXPECT_EQ(w->linksPane()->TextMatrix(2, 1), "pe");
    type(*w->editor(), "i");
    w->editor()->setSelStart(17);
    w->editor()->setSelLength(1);
    type(*w->editor(), "c");  // the "C" of "Cherry", at a bookmark
    // Traced: replacing "plum" (11-14) with "P" keeps the link at 11 with length 2 ("Ps") and
    // moves Cherry and the link's target from 18 to 15. "XY" at 0 then adds two to everything:
    // Plums 13, Cherry 17, the link at 13 aiming at 17, and "pie" at 24. Replacing 'C' at 17 keeps
    // the Cherry bookmark at 17.
    EXPECT_EQ(w->editor()->ansiText(), "XYApples and Ps. cherry pie.");
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Plums@13", "Cherry@17"}));
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"Ps|13|2|17|Fruit", "pie|24|3|0|Other"}));

    w->editor()->setSelStart(12);
    w->editor()->setSelLength(3);
    sendKey(w->editor(), Qt::Key_Delete);  // " Ps", a bookmark and a whole link on it
    // Deleting 12-14 removes the Plums bookmark at 13 and the whole link on "Ps". Cherry, at 17,
    // and "pie", at 24, move back by three.
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Cherry@14"}));
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"pie|21|3|0|Other"}));
    // One undo brings back the deleted characters together with the bookmark and the link they
    // carried.
    w->editor()->undo();
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Plums@13", "Cherry@17"}));
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"Ps|13|2|17|Fruit", "pie|24|3|0|Other"}));
    expectBlueIsTheLinks();

    // The file must hold what the panes show, including the link target that followed its
    // bookmark.
    w->actions().saveAction->trigger();
    const pdb::Document saved = readBack(path);
    EXPECT_EQ(saved.text, "XYApples and Ps. cherry pie.");
    EXPECT_EQ(saved.bookmarks, (std::vector<pdb::Bookmark>{{"Plums", 13}, {"Cherry", 17}}));
    EXPECT_EQ(saved.links, (std::vector<pdb::Link>{{13, 2, 17, "Fruit"}, {24, 3, 0, "Other"}}));
}

// ---------------------------------------------------------------------------------------
// Following links

class ClickTest : public WindowTest<> {};

// A link at 10 of length 5 to position 30, and one meeting it at 15 to position 35.
TEST_F(ClickTest, ACaretFromALinksStartToItsEndFollowsTheFirstRowThatHoldsIt) {
    open({write("alpha", {"Alpha", "Click the link here, or the other one there, or none of them.", {},
                          {{15, 5, 35, "Alpha"}, {10, 5, 30, "Alpha"}}})});
    // Each case gives a caret position and where the caret must be after the click. 9 and 21 lie
    // outside both links, so the caret stays where it was clicked. 10-15 go to 30 and 16-20 go to
    // 35: at 15, which is both the end of the link at 10 and the start of the other, the link at
    // 10 wins.
    const struct {
        int caret, after;
    } cases[] = {{9, 9}, {10, 30}, {12, 30}, {15, 30}, {16, 35}, {20, 35}, {21, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        // The caret is moved away first, so each result comes from this click alone and not from
        // the one before.
        w->editor()->setSelStart(50);
        clickAt(c.caret);
        EXPECT_EQ(w->editor()->selStart(), c.after);
        EXPECT_EQ(w->editor()->selLength(), 0);
    }
    EXPECT_EQ(prompts.shown().size(), 1u);  // the Open dialog alone
    EXPECT_FALSE(w->documentChanged());
}

struct SwitchCase {
    const char* name;
    // Whether the shown document is changed before the click, which makes the window ask about
    // saving.
    bool edited;
    // The scripted reply to that question; it is never read when nothing was changed.
    Prompts::Answer answer;
    // The expected outcome: whether Beta ends up shown, and whether Alpha's file holds the typed
    // '!'.
    bool switches, saved;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class FollowIntoOpenDocumentTest : public WindowTest<::testing::TestWithParam<SwitchCase>> {};

TEST_P(FollowIntoOpenDocumentTest, SwitchesAndJumpsUnlessTheQuestionIsCancelled) {
    const SwitchCase& c = GetParam();
    // The link covers "Beta" (6-9) and aims at position 5 of Beta, where Beta's bookmark stands.
    const QString alpha = write("alpha", {"Alpha", "Go to Beta now.", {}, {{6, 4, 5, "Beta"}}});
    const QString beta = write("beta", {"Beta", "beta text with a mark", {{"Mark", 5}}, {}});
    open({alpha, beta});
    ASSERT_EQ(w->shownFile(), alpha);
    if (c.edited) {
        w->editor()->setSelStart(15);
        type(*w->editor(), "!");
        // Queued before the click, because the question is asked while the click is handled.
        prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Alpha\"?").answering(c.answer);
    }
    // 8 lies inside the link.
    clickAt(8);

    // Every scripted prompt must have been used, and the cover over the editor must be gone
    // whatever answer was given.
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_TRUE(editorCover(*w)->isHidden());
    EXPECT_EQ(readBack(alpha).text, c.saved ? "Go to Beta now.!" : "Go to Beta now.");
    // Yes and No both switch to Beta and jump to 5, but only Yes writes the '!' to disk. Cancel
    // keeps Alpha shown and changed, with the caret where the click put it.
    if (c.switches) {
        EXPECT_EQ(w->shownFile(), beta);
        EXPECT_EQ(w->documentsList()->Row(), 2);
        EXPECT_EQ(w->editor()->ansiText(), "beta text with a mark");
        EXPECT_EQ(w->editor()->selStart(), 5);
        EXPECT_FALSE(w->documentChanged());
    } else {
        EXPECT_EQ(w->shownFile(), alpha);
        EXPECT_EQ(w->documentsList()->Row(), 1);
        EXPECT_EQ(w->editor()->ansiText(), "Go to Beta now.!");
        EXPECT_EQ(w->editor()->selStart(), 8);
        EXPECT_TRUE(w->documentChanged());
    }
}

// The Unchanged case raises no question, so its answer is never read.
INSTANTIATE_TEST_SUITE_P(SaveQuestion, FollowIntoOpenDocumentTest,
                         ::testing::Values(SwitchCase{"Unchanged", false, Prompts::Answer::Ok, true, false},
                                           SwitchCase{"Yes", true, Prompts::Answer::Yes, true, true},
                                           SwitchCase{"No", true, Prompts::Answer::No, true, false},
                                           SwitchCase{"Cancel", true, Prompts::Answer::Cancel, false, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// The keys move the documents list's selection without showing its document: a link is
// followed from the document shown, whichever row the list has selected.
TEST_F(ClickTest, ALinkIsFollowedFromTheShownDocumentWhereverTheKeysMovedTheListsSelection) {
    // "Back" at 16 links into Alpha itself, to Alpha's own bookmark at 16.
    const QString alpha = write("alpha", {"Alpha", "Go to Beta now. Back here.", {{"Back", 16}},
                                          {{6, 4, 5, "Beta"}, {16, 4, 16, "Alpha"}}});
    const QString beta = write("beta", {"Beta", "beta text with a mark", {{"Mark", 5}}, {}});
    const struct Case {
        const char* link;
        int clickedColumn;  // of the shown document's row, before the keys
        int caret;
        QString shown;
        int landed;
    } cases[] = {{"into the selected document", 2, 8, beta, 5},
                 {"into the selected document, after a click on a name", 1, 8, beta, 5},
                 {"into the shown one", 2, 18, alpha, 16}};
    // A new window for each case, so one case's list selection and shown document cannot carry
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        open({alpha, beta});
        Grid* list = w->documentsList();
        // Clicking the shown document's row, in the column the case names, and then pressing Down
        // moves the list's selection to Beta's row while Alpha stays shown.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0, c.clickedColumn)).center());
        sendKey(list, Qt::Key_Down);
        ASSERT_EQ(list->Row(), 2);
        ASSERT_EQ(w->shownFile(), alpha);

        // 8 is in the link to Beta and 18 is in "Back". Each link is followed from Alpha, the
        // document shown.
        clickAt(c.caret);
        EXPECT_EQ(w->shownFile(), c.shown);
        EXPECT_EQ(w->editor()->selStart(), c.landed);
        EXPECT_TRUE(documentNameEditor(*w)->isHidden()) << "a link opens no name for editing";
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

TEST_F(ClickTest, ALinkIntoTheShownDocumentJumpsWithinIt) {
    // The link on the first "end" (8-10) jumps to the bookmark at 25 in the same document, with no
    // prompt beyond the Open dialog.
    open({write("alpha", {"Alpha", "See the end. Here is the end.", {{"End", 25}}, {{8, 3, 25, "Alpha"}}})});
    clickAt(9);
    EXPECT_EQ(w->editor()->selStart(), 25);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(ClickTest, ALinkIntoADocumentNotOpenTellsSoAndOffersTheOpenDialog) {
    const QString gamma = write("gamma", {"Gamma", "gamma", {}, {}});
    // "beta" differs from the open "Beta" in letter case only.
    open({write("alpha", {"Alpha", "To Gamma, to beta.", {}, {{3, 5, 0, "Gamma"}, {13, 4, 0, "beta"}}}),
          write("beta", {"Beta", "beta", {}, {}})});
    // Both prompts are scripted in the order they appear: first the notice, then the Open dialog,
    // which here opens Gamma.
    prompts.expect(ScriptedPrompts::Message).exactly("This link references: \"Gamma\", which is not currently open.");
    prompts.expect(ScriptedPrompts::Open).givingFiles({gamma});
    clickAt(4);
    const auto& shown = prompts.shown();
    // shown[0] is the first Open dialog; entries 1 and 2 are the prompts the click raised.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].icon, Prompts::Icon::Information);
    EXPECT_EQ(shown[1].title, "Quillet");
    EXPECT_EQ(shown[2].title, "Palm Database Files...");
    // The header plus three documents. Opening Gamma adds it to the list, but Alpha stays shown
    // with the caret where the click put it.
    EXPECT_EQ(w->documentsList()->Rows(), 4);
    EXPECT_EQ(w->shownDocumentName(), "Alpha");
    EXPECT_EQ(w->editor()->selStart(), 4);

    prompts.expect(ScriptedPrompts::Message).exactly("This link references: \"beta\", which is not currently open.");
    prompts.expect(ScriptedPrompts::Open).givingFiles({});
    // 15 is inside "beta" (13-16). The window treats "beta" as not open even though "Beta" is, so
    // document names are matched with their case. Cancelling the dialog leaves Alpha shown.
    clickAt(15);
    EXPECT_EQ(w->shownDocumentName(), "Alpha");
}

// ---------------------------------------------------------------------------------------
// The context menu

TEST_F(TextTest, TheRightButtonOpensTheTextMenu) {
    // A cursor on the document, as in clickAt, gives the point of position 3 without moving the
    // selection.
    QTextCursor cursor(w->editor()->document());
    cursor.setPosition(3);
    QTest::mousePress(w->editor()->viewport(), Qt::RightButton, {}, w->editor()->cursorRect(cursor).center());
    // The menu is found by its title. The press alone must open it as the active popup.
    QMenu* menu = contextMenuTitled(*w, "TextPop");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    // The menu is hidden before the release, so the release is not handled by an open menu and no
    // popup is left behind.
    menu->hide();
    QTest::mouseRelease(w->editor()->viewport(), Qt::RightButton);
}

}  // namespace
