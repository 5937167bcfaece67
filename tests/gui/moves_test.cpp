// Text moved within a document keeps its marks: a drag that moves, cut text pasted right
// after; an input method's composition over a selection is one replacement when committed
// and nothing when cancelled; links in other documents follow what the save wrote.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

#include "InputEvents.h"
#include "MainWindowTest.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

// "abcdefghij" with a bookmark on "d" and one on "e", a link on "de" that leads to the "e",
// and a link on "cdef" into another document.
const pdb::Document kLetters{"Letters",
                             "abcdefghij",
                             {{"D", 3}, {"E", 4}},
                             {{3, 2, 4, "Letters"}, {2, 4, 0, "Other"}}};

class MovesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        path = write("letters", kLetters);
        open({path});
        ASSERT_EQ(w->shownDocumentName(), "Letters");
        w->editor()->setFocus();
    }

    void select(int start, int length) {
        w->editor()->setSelStart(start);
        w->editor()->setSelLength(length);
    }

    // The rows of the panes, joined by "; ".
    std::string bookmarks() const { return bookmarkRows(*w->bookmarksPane()).join("; ").toStdString(); }
    std::string links() const { return linkRows(*w->linksPane()).join("; ").toStdString(); }

    void expectAsRead() {
        EXPECT_EQ(w->editor()->ansiText(), kLetters.text);
        EXPECT_EQ(bookmarks(), "D@3; E@4");
        EXPECT_EQ(links(), "cdef|2|4|0|Other; de|3|2|4|Letters");
    }

    QString path;
};

// ---------------------------------------------------------------------------------------
// Drag and drop within the editor

TEST_F(MovesTest, ADragThatMovesTextCarriesItsMarksAndUndoesInOneStep) {
    select(3, 2);
    dropSelectionAt(*w->editor(), 10, Qt::MoveAction);

    ASSERT_EQ(w->editor()->ansiText(), "abcfghijde");
    EXPECT_EQ(bookmarks(), "D@8; E@9");
    EXPECT_EQ(links(), "cf|2|2|0|Other; de|8|2|9|Letters");
    EXPECT_TRUE(w->documentChanged());

    w->actions().saveAction->trigger();
    const pdb::Document saved = readBack(path);
    EXPECT_EQ(saved.text, "abcfghijde");
    EXPECT_EQ(saved.bookmarks, (std::vector<pdb::Bookmark>{{"D", 8}, {"E", 9}}));
    EXPECT_EQ(saved.links, (std::vector<pdb::Link>{{2, 2, 0, "Other"}, {8, 2, 9, "Letters"}}));

    w->editor()->undo();
    expectAsRead();
    w->editor()->redo();
    EXPECT_EQ(bookmarks(), "D@8; E@9");
    EXPECT_EQ(links(), "cf|2|2|0|Other; de|8|2|9|Letters");
}

TEST_F(MovesTest, ADragToTheStartMovesTextBeforeEverything) {
    select(3, 2);
    dropSelectionAt(*w->editor(), 0, Qt::MoveAction);

    ASSERT_EQ(w->editor()->ansiText(), "deabcfghij");
    EXPECT_EQ(bookmarks(), "D@0; E@1");
    EXPECT_EQ(links(), "cf|4|2|0|Other; de|0|2|1|Letters");
}

// Copying by a drag inserts plain characters: no mark is duplicated or moved onto them.
TEST_F(MovesTest, ADragThatCopiesInsertsPlainText) {
    select(3, 2);
    dropSelectionAt(*w->editor(), 10, Qt::CopyAction);

    ASSERT_EQ(w->editor()->ansiText(), "abcdefghijde");
    EXPECT_EQ(bookmarks(), "D@3; E@4");
    EXPECT_EQ(links(), "cdef|2|4|0|Other; de|3|2|4|Letters");
}

// ---------------------------------------------------------------------------------------
// Cut and paste

TEST_F(MovesTest, CutTextPastedRightAfterCarriesItsMarks) {
    select(3, 2);
    w->actions().cutAction->trigger();
    EXPECT_EQ(bookmarks(), "");
    w->editor()->setSelStart(0);
    w->actions().pasteAction->trigger();

    ASSERT_EQ(w->editor()->ansiText(), "deabcfghij");
    EXPECT_EQ(bookmarks(), "D@0; E@1");
    EXPECT_EQ(links(), "cf|4|2|0|Other; de|0|2|1|Letters");

    // A second paste is a copy.
    w->editor()->setSelStart(10);
    w->actions().pasteAction->trigger();
    ASSERT_EQ(w->editor()->ansiText(), "deabcfghijde");
    EXPECT_EQ(bookmarks(), "D@0; E@1");

    w->editor()->undo();
    w->editor()->undo();  // the paste of the cut text
    EXPECT_EQ(w->editor()->ansiText(), "abcfghij");
    EXPECT_EQ(bookmarks(), "");
    EXPECT_EQ(links(), "cf|2|2|0|Other");
    w->editor()->undo();  // the cut
    expectAsRead();
}

TEST_F(MovesTest, TheKeysCutAndPasteAsTheCommandsDo) {
    select(3, 2);
    sendKey(w->editor(), Qt::Key_X, {}, Qt::ControlModifier);
    w->editor()->setSelStart(8);
    sendKey(w->editor(), Qt::Key_V, {}, Qt::ControlModifier);

    ASSERT_EQ(w->editor()->ansiText(), "abcfghijde");
    EXPECT_EQ(bookmarks(), "D@8; E@9");
    EXPECT_EQ(links(), "cf|2|2|0|Other; de|8|2|9|Letters");
}

// What is pasted is only a move when it is what the cut took, with nothing else changed
// since: copied text, and cut text pasted after typing, come as plain characters.
TEST_F(MovesTest, CopiedTextAndCutTextPastedAfterAnEditArePlain) {
    select(3, 2);
    w->actions().copyAction->trigger();
    w->editor()->setSelStart(0);
    w->actions().pasteAction->trigger();
    ASSERT_EQ(w->editor()->ansiText(), "deabcdefghij");
    EXPECT_EQ(bookmarks(), "D@5; E@6");

    select(5, 2);
    w->actions().cutAction->trigger();
    w->editor()->setSelStart(0);
    sendKey(w->editor(), Qt::Key_X, QStringLiteral("X"));
    w->actions().pasteAction->trigger();
    ASSERT_EQ(w->editor()->ansiText(), "Xdedeabcfghij");
    EXPECT_EQ(bookmarks(), "");
    EXPECT_EQ(links(), "cf|7|2|0|Other");
}

// ---------------------------------------------------------------------------------------
// Input methods

// A commit over a selection is the replacement of the selection, as typing the same
// character over it is.
TEST_F(MovesTest, ACompositionCommittedOverASelectionKeepsTheMarksTypingKeeps) {
    for (const bool composed : {false, true}) {
        SCOPED_TRACE(composed ? "composed" : "typed");
        showNewWindow();
        open({path});
        select(3, 2);
        if (composed) {
            sendInputMethod(*w->editor(), QStringLiteral("e"));
            sendInputMethod(*w->editor(), QStringLiteral("e\u0301"));
            sendInputMethod(*w->editor(), {}, QStringLiteral("\u00e9"));
        } else {
            sendKey(w->editor(), Qt::Key_Eacute, QStringLiteral("\u00e9"));
        }
        ASSERT_EQ(w->editor()->ansiText(), "abc\xe9" "fghij");
        EXPECT_EQ(bookmarks(), "D@3");
        EXPECT_EQ(links(), "c\u00e9f|2|3|0|Other; \u00e9|3|1|4|Letters");
        w->editor()->undo();
        expectAsRead();
    }
}

// A commit that the editor enters itself (a line break, a character no document holds)
// ends the composition shown, and replaces the selection as any commit does.
TEST_F(MovesTest, ACommitTheEditorEntersItselfEndsTheComposition) {
    const struct {
        const char* why;
        QString commit;
        std::string text;
    } cases[] = {
        {"a line break", QStringLiteral("\n"), "abc\nfghij"},
        {"a character no document holds", QStringLiteral("\u0436"), "abc?fghij"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        showNewWindow();
        open({path});
        select(3, 2);
        sendInputMethod(*w->editor(), QStringLiteral("x"));
        if (c.text.find('?') != std::string::npos)
            prompts.expect(ScriptedPrompts::Message)
                .exactly("1 character could not be stored in the document and was replaced by \"?\".");
        sendInputMethod(*w->editor(), {}, c.commit);
        ASSERT_EQ(w->editor()->ansiText(), c.text);
        EXPECT_EQ(bookmarks(), "D@3");
        EXPECT_TRUE(w->editor()->textCursor().block().layout()->preeditAreaText().isEmpty());
        w->editor()->undo();
        expectAsRead();
    }
}

// Input methods for some languages commit a character and start the next in one event.
TEST_F(MovesTest, ACommitThatStartsTheNextCompositionReplacesTheSelection) {
    select(3, 1);
    sendInputMethod(*w->editor(), QStringLiteral("x"));
    sendInputMethod(*w->editor(), QStringLiteral("z"), QStringLiteral("y"));
    sendInputMethod(*w->editor(), {}, QStringLiteral("z"));
    ASSERT_EQ(w->editor()->ansiText(), "abcyzefghij");
    EXPECT_EQ(bookmarks(), "D@3; E@4");  // as typing "y" over the "d", then "z"
}

TEST_F(MovesTest, ACancelledCompositionChangesNothing) {
    select(3, 1);
    sendInputMethod(*w->editor(), QStringLiteral("x"));
    sendInputMethod(*w->editor(), {});
    expectAsRead();
    EXPECT_FALSE(w->documentChanged());
    EXPECT_EQ(w->editor()->selStart(), 3);
    EXPECT_EQ(w->editor()->selLength(), 1);
    // And the selection is still what typing replaces.
    sendKey(w->editor(), Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(w->editor()->ansiText(), "abcXefghij");
    EXPECT_EQ(bookmarks(), "D@3; E@4");
}

// ---------------------------------------------------------------------------------------
// Links in other documents, on a save

class OtherDocumentsTest : public MovesTest {
protected:
    void SetUp() override {
        MovesTest::SetUp();
        linking = write("linking", {"Linking", "to e", {}, {{0, 4, 4, "Letters"}}});
    }
    int32_t target() {
        const pdb::Document read = readBack(linking);
        return read.links.empty() ? -1 : read.links[0].targetPosition;
    }
    void saveMovingLinks() {
        prompts.expect(ScriptedPrompts::Message).containing("point into \"Letters\"").answering(Prompts::Answer::Yes);
        w->actions().saveAction->trigger();
        EXPECT_EQ(prompts.pending(), 0u);
    }
    QString linking;
};

// An undone edit leaves nothing for the links of other documents to follow.
TEST_F(OtherDocumentsTest, AnEditUndoneBeforeTheSaveMovesNoLink) {
    select(3, 2);
    sendKey(w->editor(), Qt::Key_Delete);
    w->editor()->undo();
    w->actions().saveAction->trigger();
    EXPECT_EQ(target(), 4);
    EXPECT_EQ(links(), "cdef|2|4|0|Other; de|3|2|4|Letters");
}

TEST_F(OtherDocumentsTest, AnEditUndoneAfterTheSaveMovesThemBack) {
    select(0, 2);
    sendKey(w->editor(), Qt::Key_Delete);
    saveMovingLinks();
    EXPECT_EQ(target(), 2);
    w->editor()->undo();
    saveMovingLinks();
    EXPECT_EQ(target(), 4);
}

TEST_F(OtherDocumentsTest, LinksOnMovedTextFollowIt) {
    select(3, 2);
    dropSelectionAt(*w->editor(), 10, Qt::MoveAction);
    saveMovingLinks();
    EXPECT_EQ(target(), 9);

    select(8, 2);
    w->actions().cutAction->trigger();
    w->editor()->setSelStart(0);
    w->actions().pasteAction->trigger();
    saveMovingLinks();
    EXPECT_EQ(target(), 1);
}

}  // namespace
