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
#include "document.h"
#include "ui/main/frmQuillet.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/RichEditor.h"

namespace {

const QColor kBlue(0, 0, 255);

pdb::Document readBack(const QString& path) {
    auto read = pdb::readDocument(QFile::encodeName(path).toStdString());
    EXPECT_TRUE(read.ok()) << path.toStdString();
    return read.ok() ? read->document : pdb::Document{};
}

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

struct EditCase {
    const char* name;
    int selStart, selLength;
    std::function<void(RichEditor&)> edit;
    std::vector<int> bookmarks, links;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

void type(RichEditor& e, const char* text) { sendKey(&e, Qt::Key_X, QString::fromLatin1(text)); }

void paste(RichEditor& e, const char* text) {
    QApplication::clipboard()->setText(QString::fromLatin1(text));
    e.paste();
}

const EditCase kEdits[] = {
    {"type before everything", 3, 0, [](RichEditor& e) { type(e, "X"); }, {6, 12, 26}, {13, 21, 34}},
    {"type at a bookmark", 11, 0, [](RichEditor& e) { type(e, "X"); }, {5, 11, 26}, {13, 21, 34}},
    {"type at a link's start", 12, 0, [](RichEditor& e) { type(e, "X"); }, {5, 11, 26}, {12, 21, 34}},
    {"type inside a link", 14, 0, [](RichEditor& e) { type(e, "X"); }, {5, 11, 26}, {12, 21, 34}},
    {"type right after a link", 16, 0, [](RichEditor& e) { type(e, "X"); }, {5, 11, 26}, {12, 21, 34}},
    {"Enter", 8, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Return, "\r"); }, {5, 12, 26}, {13, 21, 34}},
    {"Backspace over a bookmark", 12, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Backspace); }, {5, 24},
     {11, 19, 32}},
    {"Delete a link's first character", 12, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {5, 11, 24},
     {19, 32}},
    {"Delete inside a link", 22, 0, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {5, 11, 24}, {12, 20, 32}},
    {"delete two before a bookmark", 0, 2, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {3, 9, 23},
     {10, 18, 31}},
    {"delete three before a bookmark", 0, 3, [](RichEditor& e) { sendKey(&e, Qt::Key_Delete); }, {2, 8, 22},
     {9, 17, 30}},
    {"paste one", 0, 0, [](RichEditor& e) { paste(e, "p"); }, {6, 12, 26}, {13, 21, 34}},
    {"paste two", 0, 0, [](RichEditor& e) { paste(e, "pq"); }, {7, 13, 27}, {14, 22, 35}},
    {"paste three", 0, 0, [](RichEditor& e) { paste(e, "pqr"); }, {8, 14, 28}, {15, 23, 36}},
    {"paste over a link's start", 12, 2, [](RichEditor& e) { paste(e, "pq"); }, {5, 11, 25}, {20, 33}},
    {"type over a bookmark and a link", 10, 4, [](RichEditor& e) { type(e, "X"); }, {5, 22}, {17, 30}},
    {"undo typing", 3, 0,
     [](RichEditor& e) {
         type(e, "X");
         e.undo();
     },
     {5, 11, 25}, {12, 20, 33}},
    {"redo typing", 3, 0,
     [](RichEditor& e) {
         type(e, "X");
         e.undo();
         e.redo();
     },
     {6, 12, 26}, {13, 21, 34}},
    {"undo a deletion", 0, 3,
     [](RichEditor& e) {
         sendKey(&e, Qt::Key_Delete);
         e.undo();
     },
     {5, 11, 25}, {12, 20, 33}},
    // A drag inside the text moves its selection in one edit block; here "c" moves behind "f".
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
     {5, 11, 25}, {12, 20, 33}},
    {"input-method composition", 12, 0,
     [](RichEditor& e) {
         sendInputMethod(e, QStringLiteral("e"));
         sendInputMethod(e, {}, QStringLiteral("\u00e9"));
     },
     {5, 11, 26}, {12, 21, 34}},
    {"drop from elsewhere", 0, 0, [](RichEditor& e) { dropAt(e, 3, QStringLiteral("dd")); }, {7, 13, 27},
     {14, 22, 35}},
};

class EditTest : public WindowTest<::testing::TestWithParam<EditCase>> {};

TEST_P(EditTest, PositionsAndBlueFollowTheText) {
    const EditCase& c = GetParam();
    open({write("lines", kLines)});
    ASSERT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    expectBlueIsTheLinks();
    ASSERT_FALSE(w->DocChanged);

    w->txtDoc->setSelStart(c.selStart);
    w->txtDoc->setSelLength(c.selLength);
    c.edit(*w->txtDoc);
    EXPECT_EQ(positions(w->grdBookmarks), c.bookmarks);
    EXPECT_EQ(positions(w->grdLinks), c.links);
    expectBlueIsTheLinks();
    EXPECT_TRUE(w->DocChanged);
    EXPECT_EQ(w->LastTextLength, w->txtDoc->textLength());
    // A link's text, length and target never change (the targets tell the links apart).
    for (const QStringList& row : cells(w->grdLinks)) {
        const auto read = std::find_if(kLines.links.begin(), kLines.links.end(),
                                       [&row](const pdb::Link& l) { return l.targetPosition == row[4].toInt(); });
        ASSERT_NE(read, kLines.links.end());
        EXPECT_EQ(row[1], QString::fromLatin1(kLines.text.substr(size_t(read->offset), size_t(read->length))));
        EXPECT_EQ(row[3].toInt(), read->length);
        EXPECT_EQ(row[5], "Lines");
    }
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
    // The row stays at the caret, so the link now starts with the typed character and ends
    // a character earlier.
    w->txtDoc->setSelStart(12);
    type(*w->txtDoc, "B");
    EXPECT_EQ(w->txtDoc->colourAt(12), kBlue);
    EXPECT_NE(w->txtDoc->colourAt(16), kBlue);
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
    EXPECT_EQ(w->LastTextLength, 42);
    EXPECT_TRUE(w->DocChanged);
    expectBlueIsTheLinks();
}

TEST_F(TextTest, EmptyingTheTextKeepsThePositionsAndTheNextCharacterMovesNothing) {
    w->txtDoc->selectAll();
    sendKey(w->txtDoc, Qt::Key_Delete);
    ASSERT_EQ(w->txtDoc->textLength(), 0);
    EXPECT_EQ(positions(w->grdBookmarks), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    EXPECT_EQ(w->LastTextLength, 0);
    type(*w->txtDoc, "a");
    EXPECT_EQ(positions(w->grdBookmarks), (std::vector<int>{5, 11, 25}));
    EXPECT_EQ(positions(w->grdLinks), (std::vector<int>{12, 20, 33}));
    EXPECT_EQ(w->LastTextLength, 1);
    expectBlueIsTheLinks();
}

TEST_F(TextTest, RemovingTheOnlyRowLeavesTheHeaderRow) {
    w->txtDoc->setSelStart(0);
    w->txtDoc->setSelLength(34);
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
