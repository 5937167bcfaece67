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
#include "InputEvents.h"
#include "MainWindowTest.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

const QColor kBlue(0, 0, 255);

// Column 2 of every data row: bookmark positions, link offsets.
std::vector<int> positions(const Grid* grid) {
    std::vector<int> out;
    for (int r = 1; r < grid->Rows(); ++r) out.push_back(grid->NumberMatrix(r, 2));
    return out;
}

// Every cell of every data row.
std::vector<QStringList> cells(const Grid* grid) {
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
    void SetUp() override {
        GuiTestBase<Base>::SetUp();
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    QString write(const char* name, const pdb::Document& doc) {
        const QString path = this->file(QString::fromLatin1(name) + ".pdb");
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    void open(const QStringList& paths) {
        this->prompts.expect(ScriptedPrompts::Open).givingFiles(paths);
        w->mnuFileOpen_Click();
    }

    // A left click in the text that leaves the caret at `position`.
    void clickAt(int position) {
        QTextCursor cursor(w->txtDoc->document());
        cursor.setPosition(position);
        QTest::mouseClick(w->txtDoc->viewport(), Qt::LeftButton, {}, w->txtDoc->cursorRect(cursor).center());
    }

    // The blue text is exactly the stretches of the link rows, by colourAt and as painted.
    void expectBlueIsTheLinks() {
        std::string linked(size_t(w->txtDoc->textLength()), '.');
        for (int r = 1; r < w->grdLinks->Rows(); ++r) {
            const int offset = w->grdLinks->NumberMatrix(r, 2), length = w->grdLinks->NumberMatrix(r, 3);
            for (int p = offset; p < offset + length && p < int(linked.size()); ++p) linked[size_t(p)] = '#';
        }
        const ColourMaps blue = colourMaps(*w->txtDoc, kBlue);
        EXPECT_EQ(blue.shown, linked);
        EXPECT_TRUE(agree(blue)) << blue.shown << "\n" << blue.painted;
    }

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
    const char* name;
    int selStart, selLength;
    std::function<void(RichEditor&)> edit;
    std::vector<pdb::TextChange> seen;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

void type(RichEditor& e, const char* text) { sendKey(&e, Qt::Key_X, QString::fromLatin1(text)); }

void paste(RichEditor& e, const char* text) {
    QApplication::clipboard()->setText(QString::fromLatin1(text));
    e.paste();
}

const auto edit = pdb::TextChange::edit;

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
         cursor.setPosition(16);
         cursor.insertText(QStringLiteral("c"));
         cursor.endEditBlock();
     },
     {edit(13, 4, 4)}},
    {"input-method composition", 12, 0,
     [](RichEditor& e) {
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
    ASSERT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    expectBlueIsTheLinks();
    ASSERT_FALSE(w->DocChanged);

    w->txtDoc->setSelStart(c.selStart);
    w->txtDoc->setSelLength(c.selLength);
    c.edit(*w->txtDoc);
    pdb::MarkModel expected(kLines.bookmarks, kLines.links, kLines.name);
    for (const pdb::TextChange& change : c.seen) expected.apply(change);
    EXPECT_TRUE(w->marks() == expected);
    std::vector<int> bookmarks, links;
    for (const pdb::Bookmark& b : expected.bookmarks()) bookmarks.push_back(b.position);
    for (const pdb::Link& l : expected.links()) links.push_back(l.offset);
    EXPECT_EQ(positions(w->grdBookmarks), bookmarks);
    EXPECT_EQ(positions(w->grdLinks), links);
    // Each link row shows the link's text, length and target as they now stand.
    const std::string text = w->txtDoc->ansiText();
    ASSERT_EQ(cells(w->grdLinks).size(), expected.links().size());
    for (size_t i = 0; i < expected.links().size(); ++i) {
        const pdb::Link& l = expected.links()[i];
        const QStringList row = cells(w->grdLinks)[i];
        EXPECT_EQ(row[1], QString::fromLatin1(text.substr(size_t(l.offset), size_t(l.length))));
        EXPECT_EQ(row[3].toInt(), l.length);
        EXPECT_EQ(row[4].toInt(), l.targetPosition);
    }
    expectBlueIsTheLinks();
    EXPECT_TRUE(w->DocChanged);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEdit, EditTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

class TextTest : public WindowTest<> {
protected:
    void SetUp() override {
        WindowTest<>::SetUp();
        open({write("lines", kLines)});
    }
};

TEST_F(TextTest, TextTypedAtALinksStartJoinsItAndRightAfterItDoesNot) {
    w->txtDoc->setSelStart(16);
    type(*w->txtDoc, "A");
    EXPECT_EQ(w->txtDoc->colourAt(15), kBlue);
    EXPECT_NE(w->txtDoc->colourAt(16), kBlue);
    // The link now starts with the typed character and still ends with its own last one.
    w->txtDoc->setSelStart(12);
    type(*w->txtDoc, "B");
    EXPECT_EQ(w->txtDoc->colourAt(12), kBlue);
    EXPECT_EQ(w->txtDoc->colourAt(16), kBlue);
    EXPECT_NE(w->txtDoc->colourAt(17), kBlue);
    EXPECT_EQ(w->grdLinks->TextMatrix(1, 1), "Bbcde");
    EXPECT_EQ(positions(w->grdLinks), (std::vector<int>{12, 22, 35}));
    expectBlueIsTheLinks();
}

TEST_F(TextTest, WhileLoadingNothingMoves) {
    w->Loading = true;
    w->txtDoc->setSelStart(0);
    w->txtDoc->setSelAnsiText("XYZ");
    w->Loading = false;
    EXPECT_EQ(positions(w->grdBookmarks), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    EXPECT_TRUE(w->DocChanged);
    expectBlueIsTheLinks();
}

TEST_F(TextTest, EmptyingTheTextTakesEveryMarkAndUndoBringsThemAllBack) {
    const pdb::MarkModel before = w->marks();
    w->txtDoc->selectAll();
    sendKey(w->txtDoc, Qt::Key_Delete);
    ASSERT_EQ(w->txtDoc->textLength(), 0);
    EXPECT_EQ(w->grdBookmarks->Rows(), 1);
    EXPECT_EQ(w->grdLinks->Rows(), 1);
    type(*w->txtDoc, "a");
    w->txtDoc->undo();
    w->txtDoc->undo();
    EXPECT_EQ(w->txtDoc->ansiText(), kLines.text);
    EXPECT_TRUE(w->marks() == before);
    EXPECT_EQ(positions(w->grdBookmarks), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    expectBlueIsTheLinks();
}

TEST_F(TextTest, RemovingTheOnlyRowLeavesTheHeaderRow) {
    w->txtDoc->setSelStart(0);
    w->txtDoc->setSelLength(36);
    sendKey(w->txtDoc, Qt::Key_Delete);
    EXPECT_EQ(w->grdBookmarks->Rows(), 1);
    EXPECT_EQ(w->grdLinks->Rows(), 1);
    expectBlueIsTheLinks();
}

TEST_F(TextTest, EditsSavedAndReadAgainGiveTheSameRows) {
    const QString path = w->CurrFile;
    w->txtDoc->setSelStart(3);
    type(*w->txtDoc, "XY");                // everything moves by two
    w->txtDoc->setSelStart(14);
    sendKey(w->txtDoc, Qt::Key_Backspace);  // the bookmark at 13 goes
    w->txtDoc->setSelStart(18);
    paste(*w->txtDoc, "\r\n");            // one line feed, between the first two links
    const std::string text = w->txtDoc->ansiText();
    const auto bookmarks = cells(w->grdBookmarks), links = cells(w->grdLinks);
    ASSERT_EQ(positions(w->grdBookmarks), (std::vector<int>{7, 27}));
    ASSERT_EQ(positions(w->grdLinks), (std::vector<int>{13, 22, 35}));

    w->mnuFileSave_Click(0);
    EXPECT_FALSE(w->DocChanged);
    const pdb::Document saved = readBack(path);
    EXPECT_EQ(saved.text, text);
    ASSERT_EQ(saved.links.size(), 3u);
    EXPECT_EQ(saved.links[2].offset, 35);

    w->ShowDocument(1);
    EXPECT_EQ(w->txtDoc->ansiText(), text);
    EXPECT_EQ(cells(w->grdBookmarks), bookmarks);
    EXPECT_EQ(cells(w->grdLinks), links);
    expectBlueIsTheLinks();
    EXPECT_FALSE(w->DocChanged);
}

// Marks that replacing edits used to lose: pasting or typing over them, a link's length
// through edits inside it, a link's target in its own document, undoing a deletion. Saved and
// read back as the file holds them.
class ReplacingEditTest : public WindowTest<> {};

TEST_F(ReplacingEditTest, KeepsEveryMarkThroughSaveAndUndo) {
    const QString path = write("fruit", {"Fruit", "Apples and plums. Cherry pie.", {{"Plums", 11}, {"Cherry", 18}},
                                         {{11, 5, 18, "Fruit"}, {25, 3, 0, "Other"}}});
    open({path});
    ASSERT_EQ(w->CurrDocName, "Fruit");

    w->txtDoc->setSelStart(11);
    w->txtDoc->setSelLength(4);
    paste(*w->txtDoc, "P");  // "plum" at a bookmark and a link's start
    w->txtDoc->setSelStart(0);
    type(*w->txtDoc, "XY");  // before the link's target, a bookmark of this document
    w->txtDoc->setSelStart(25);
    w->txtDoc->setSelLength(1);
    sendKey(w->txtDoc, Qt::Key_Delete);  // the "i" of the link "pie"
    EXPECT_EQ(w->grdLinks->TextMatrix(2, 1), "pe");
    type(*w->txtDoc, "i");
    w->txtDoc->setSelStart(17);
    w->txtDoc->setSelLength(1);
    type(*w->txtDoc, "c");  // the "C" of "Cherry", at a bookmark
    EXPECT_EQ(w->txtDoc->ansiText(), "XYApples and Ps. cherry pie.");
    EXPECT_EQ(bookmarkRows(*w->grdBookmarks), (QStringList{"Plums@13", "Cherry@17"}));
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"Ps|13|2|17|Fruit", "pie|24|3|0|Other"}));

    w->txtDoc->setSelStart(12);
    w->txtDoc->setSelLength(3);
    sendKey(w->txtDoc, Qt::Key_Delete);  // " Ps", a bookmark and a whole link on it
    EXPECT_EQ(bookmarkRows(*w->grdBookmarks), (QStringList{"Cherry@14"}));
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"pie|21|3|0|Other"}));
    w->txtDoc->undo();
    EXPECT_EQ(bookmarkRows(*w->grdBookmarks), (QStringList{"Plums@13", "Cherry@17"}));
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"Ps|13|2|17|Fruit", "pie|24|3|0|Other"}));
    expectBlueIsTheLinks();

    w->mnuFileSave_Click(0);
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
    const struct {
        int caret, after;
    } cases[] = {{9, 9}, {10, 30}, {12, 30}, {15, 30}, {16, 35}, {20, 35}, {21, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        w->txtDoc->setSelStart(50);
        clickAt(c.caret);
        EXPECT_EQ(w->txtDoc->selStart(), c.after);
        EXPECT_EQ(w->txtDoc->selLength(), 0);
    }
    EXPECT_EQ(prompts.shown().size(), 1u);  // the Open dialog alone
    EXPECT_FALSE(w->DocChanged);
}

struct SwitchCase {
    const char* name;
    bool edited;
    Prompts::Answer answer;
    bool switches, saved;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class FollowIntoOpenDocumentTest : public WindowTest<::testing::TestWithParam<SwitchCase>> {};

TEST_P(FollowIntoOpenDocumentTest, SwitchesAndJumpsUnlessTheQuestionIsCancelled) {
    const SwitchCase& c = GetParam();
    const QString alpha = write("alpha", {"Alpha", "Go to Beta now.", {}, {{6, 4, 5, "Beta"}}});
    const QString beta = write("beta", {"Beta", "beta text with a mark", {{"Mark", 5}}, {}});
    open({alpha, beta});
    ASSERT_EQ(w->CurrFile, alpha);
    if (c.edited) {
        w->txtDoc->setSelStart(15);
        type(*w->txtDoc, "!");
        prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Alpha\"?").answering(c.answer);
    }
    clickAt(8);

    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_TRUE(w->pctText->isHidden());
    EXPECT_EQ(readBack(alpha).text, c.saved ? "Go to Beta now.!" : "Go to Beta now.");
    if (c.switches) {
        EXPECT_EQ(w->CurrFile, beta);
        EXPECT_EQ(w->grdFiles->Row(), 2);
        EXPECT_EQ(w->txtDoc->ansiText(), "beta text with a mark");
        EXPECT_EQ(w->txtDoc->selStart(), 5);
        EXPECT_FALSE(w->DocChanged);
    } else {
        EXPECT_EQ(w->CurrFile, alpha);
        EXPECT_EQ(w->grdFiles->Row(), 1);
        EXPECT_EQ(w->txtDoc->ansiText(), "Go to Beta now.!");
        EXPECT_EQ(w->txtDoc->selStart(), 8);
        EXPECT_TRUE(w->DocChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveQuestion, FollowIntoOpenDocumentTest,
                         ::testing::Values(SwitchCase{"Unchanged", false, Prompts::Answer::Ok, true, false},
                                           SwitchCase{"Yes", true, Prompts::Answer::Yes, true, true},
                                           SwitchCase{"No", true, Prompts::Answer::No, true, false},
                                           SwitchCase{"Cancel", true, Prompts::Answer::Cancel, false, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(ClickTest, ALinkIntoTheShownDocumentJumpsWithinIt) {
    open({write("alpha", {"Alpha", "See the end. Here is the end.", {{"End", 25}}, {{8, 3, 25, "Alpha"}}})});
    clickAt(9);
    EXPECT_EQ(w->txtDoc->selStart(), 25);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(ClickTest, ALinkIntoADocumentNotOpenTellsSoAndOffersTheOpenDialog) {
    const QString gamma = write("gamma", {"Gamma", "gamma", {}, {}});
    // "beta" differs from the open "Beta" in letter case only.
    open({write("alpha", {"Alpha", "To Gamma, to beta.", {}, {{3, 5, 0, "Gamma"}, {13, 4, 0, "beta"}}}),
          write("beta", {"Beta", "beta", {}, {}})});
    prompts.expect(ScriptedPrompts::Message).exactly("This link references: \"Gamma\", which is not currently open.");
    prompts.expect(ScriptedPrompts::Open).givingFiles({gamma});
    clickAt(4);
    const auto& shown = prompts.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].icon, Prompts::Icon::Information);
    EXPECT_EQ(shown[1].title, "Quillet");
    EXPECT_EQ(shown[2].title, "Palm Database Files...");
    EXPECT_EQ(w->grdFiles->Rows(), 4);
    EXPECT_EQ(w->CurrDocName, "Alpha");
    EXPECT_EQ(w->txtDoc->selStart(), 4);

    prompts.expect(ScriptedPrompts::Message).exactly("This link references: \"beta\", which is not currently open.");
    prompts.expect(ScriptedPrompts::Open).givingFiles({});
    clickAt(15);
    EXPECT_EQ(w->CurrDocName, "Alpha");
}

// ---------------------------------------------------------------------------------------
// The context menu

TEST_F(TextTest, TheRightButtonOpensTheTextMenu) {
    QTextCursor cursor(w->txtDoc->document());
    cursor.setPosition(3);
    QTest::mousePress(w->txtDoc->viewport(), Qt::RightButton, {}, w->txtDoc->cursorRect(cursor).center());
    EXPECT_TRUE(w->mnuTextPopup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), w->mnuTextPopup);
    w->mnuTextPopup->hide();
    QTest::mouseRelease(w->txtDoc->viewport(), Qt::RightButton);
}

}  // namespace
