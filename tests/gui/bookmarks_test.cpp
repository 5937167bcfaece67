// The bookmarks pane: the Bookmark menu's commands and enabling, following a bookmark,
// the caption editor, the row marker and the focus shared with the links pane, and
// bringing a position into view.

#include <QHeaderView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <functional>
#include <optional>

#include "InputEvents.h"
#include "GridMarker.h"
#include "MainWindowTest.h"
#include "toolkit/RichEditor.h"

namespace {

// "line 000\n" to "line NNN\n": every line starts at a multiple of 9.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i, 3, 10, QChar('0')).toStdString();
    return text;
}
constexpr int kLine = 9;

class BookmarksTest : public MainWindowTest {
protected:
    // Opens a document of 300 numbered lines with `bookmarks`, one link, and nothing changed.
    void openLines(const std::vector<pdb::Bookmark>& bookmarks) {
        // The path is kept so tests can read back what a save wrote.
        path = write("lines", {"Lines", numberedLines(300), bookmarks, {{kLine * 40, 4, 0, "Lines"}}});
        open({path});
        // Opening must leave the document unchanged, so that a later documentChanged() shows the
        // command under test changed it.
        ASSERT_FALSE(w->documentChanged());
    }

    void select(int start, int length) {
        w->editor()->setSelStart(start);
        w->editor()->setSelLength(length);
    }

    // Make Selection Bookmark, chosen once the selection is shown.
    void makeSelectionBookmark() {
        // A disabled QAction ignores trigger(), and this action becomes enabled only after the
        // editor has shown the selection.
        QCoreApplication::processEvents();
        w->actions().bookmarkFromSelectionAction->trigger();
    }

    void newBookmark(const QString& answer) {
        // A null answer plays a cancelled prompt.
        prompts.expect(ScriptedPrompts::Input).giving(answer);
        w->actions().newBookmarkAction->trigger();
    }

    // The block shown on the view's top line, once the editor has shown its selection.
    int topBlock() {
        QCoreApplication::processEvents();
        // The block under the viewport's top-left corner is the line shown at the top.
        return w->editor()->cursorForPosition(QPoint(1, 1)).blockNumber();
    }

    QString path;
};

TEST_F(BookmarksTest, NewBookmarkTakesTheFirstSixteenCharactersAsTyped) {
    struct Case {
        QString answer;  // null: cancelled
        std::optional<QString> caption;
    };
    // A caption is the first 16 characters of the answer, with its spaces and tabs kept. "Twenty
    // characters!!!" keeps "Twenty" (6), a space (7) and "character" (16). An empty answer and a
    // null answer both add nothing.
    const Case cases[] = {
        {"Twenty characters!!!", "Twenty character"},
        {"   ", "   "},
        {" tab\tin caption  x", " tab\tin caption "},
        {QString(), std::nullopt},
        {QString(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.isNull() ? "cancelled" : c.answer.toStdString());
        showNewWindow();
        openLines({});
        select(kLine * 3, 0);
        newBookmark(c.answer);
        EXPECT_EQ(prompts.shown().back().text, "Bookmark Caption:");
        EXPECT_EQ(prompts.shown().back().title, "Enter Bookmark Caption...");
        EXPECT_EQ(prompts.shown().back().defaultText, "");
        if (c.caption) {
            EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{*c.caption + "@27"});
            EXPECT_TRUE(w->documentChanged());
        } else {
            // Only the header row is left: nothing was added.
            EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
            EXPECT_FALSE(w->documentChanged());
        }
    }
}

TEST_F(BookmarksTest, BothNewCommandsTakeTheSelectionStartAndKeepDuplicates) {
    openLines({{"first", 0}, {"last", 2000}});
    select(kLine * 5 + 2, 4);  // "e 00" of "line 005"
    newBookmark("Here");
    makeSelectionBookmark();
    newBookmark("Here");
    // Both commands use the selection start, 47. Bookmarks at the same position keep the order
    // they were added in, and duplicate captions are kept.
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()),
              (QStringList{"first@0", "Here@47", "ne 0@47", "Here@47", "last@2000"}));
}

TEST_F(BookmarksTest, SelectionBookmarkIsTheSelectedTextAsItStands) {
    struct Case {
        std::string text;
        int start, length;
        std::optional<QString> caption;
    };
    // Positions count "\r\n" as two characters, so offset 1 with length 6 in "one\r\ntwo" is
    // "ne\r\ntw". An 18-character selection keeps only its first 16, and an empty selection adds
    // nothing.
    const Case cases[] = {
        {"one\r\ntwo", 1, 6, QString("ne\r\ntw")},
        {"0123456789abcdefghij", 2, 18, QString("23456789abcdefgh")},
        {"  spaced  ", 0, 4, QString("  sp")},
        {"a\tb", 0, 3, QString("a\tb")},
        {"nothing selected", 3, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        showNewWindow();
        open({write("sel", {"Sel", c.text, {}, {}})});
        select(c.start, c.length);
        makeSelectionBookmark();
        if (c.caption) {
            EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{*c.caption + "@" + QString::number(c.start)});
            EXPECT_TRUE(w->documentChanged());
        } else {
            EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
            EXPECT_FALSE(w->documentChanged());
        }
    }
}

TEST_F(BookmarksTest, SetMovesOneBookmarkAndTheNextNewSortsAgain) {
    openLines({{"A", 5}, {"B", 10}, {"C", 20}});
    // Without a current bookmark, Set changes nothing.
    w->actions().setBookmarkAction->trigger();  // no current bookmark
    EXPECT_FALSE(w->documentChanged());

    clickCell(w->bookmarksPane(), 2, 0);
    select(30, 0);
    w->actions().setBookmarkAction->trigger();
    // Set moves B to 30 but does not re-sort the list; the next New Bookmark sorts it again.
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"A@5", "B@30", "C@20"}));
    EXPECT_TRUE(w->documentChanged());

    select(1, 0);
    newBookmark("D");
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"D@1", "A@5", "C@20", "B@30"}));
    // B moves from row 2 to row 4 and stays current, with the marker following it.
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(w->bookmarksPane()->Row(), 1), "B") << "the current bookmark stays current";
    EXPECT_EQ(markedRows(*w->bookmarksPane()), std::vector<int>{w->bookmarksPane()->Row()});
}

TEST_F(BookmarksTest, DeleteLeavesNoCurrentBookmark) {
    openLines({{"A", 5}, {"B", 10}, {"C", 20}});
    w->actions().deleteBookmarkAction->trigger();  // no current bookmark
    // Four rows: the header and the three bookmarks, so nothing was deleted.
    EXPECT_EQ(w->bookmarksPane()->Rows(), 4);
    EXPECT_FALSE(w->documentChanged());

    clickCell(w->bookmarksPane(), 2, 1);  // opens the caption editor on B
    captionEditor(*w)->setText("edited");
    // The text typed into the caption editor is dropped together with its row: "edited" appears
    // nowhere.
    w->actions().deleteBookmarkAction->trigger();
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"A@5", "C@20"}));
    EXPECT_EQ(w->bookmarksPane()->Row(), 0);
    EXPECT_TRUE(markedRows(*w->bookmarksPane()).empty());
    EXPECT_TRUE(captionEditor(*w)->isHidden());
    EXPECT_TRUE(w->documentChanged());

    clickCell(w->bookmarksPane(), 2, 0);
    w->actions().deleteBookmarkAction->trigger();
    clickCell(w->bookmarksPane(), 1, 0);
    w->actions().deleteBookmarkAction->trigger();
    EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
    // Deleting every bookmark clears the document's marks as well as the grid.
    EXPECT_TRUE(w->marks().bookmarks().empty());
    EXPECT_EQ(w->bookmarksPane()->Row(), 0);
}

// The link records' caption, however written, is refused where a caption is entered; the
// document still saves.
TEST_F(BookmarksTest, TheLinkMarkerIsRefusedAsACaption) {
    openLines({{"Start", 0}});
    const QString refused = "\"%1\" marks the links of a document and cannot be a bookmark caption. Choose another "
                            "caption.";
    // A form with a leading space and mixed case is refused just as a differently cased form is
    // refused in the caption editor below.
    prompts.expect(ScriptedPrompts::Input).giving(" quillet LINK");
    prompts.expect(ScriptedPrompts::Message).exactly(refused.arg(" quillet LINK"));
    w->actions().newBookmarkAction->trigger();
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Start@0"});

    clickCell(w->bookmarksPane(), 1, 1);
    captionEditor(*w)->setText("Quillet Link");
    prompts.expect(ScriptedPrompts::Message).exactly(refused.arg("Quillet Link"));
    // The refused commit leaves the caption as it was in both the grid and the document's marks.
    clickCell(w->bookmarksPane(), 1, 0);  // leaving the cell commits the edit
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Start@0"});
    EXPECT_EQ(w->marks().bookmarks()[0].caption, "Start");

    w->actions().saveAction->trigger();
    EXPECT_FALSE(w->documentChanged());
    // The save both clears the changed flag and writes the caption that was kept.
    EXPECT_EQ(readBack(path).bookmarks[0].caption, "Start");
}

TEST_F(BookmarksTest, ClickingACaptionJumpsAndOpensTheCaptionEditor) {
    openLines({{"Start", 0}, {"Middle", kLine * 100 + 3}, {"End", kLine * 200}});
    clickCell(w->bookmarksPane(), 2, 1);
    // The caret lands on the bookmark's position, 903, without a selection.
    EXPECT_EQ(w->editor()->selStart(), kLine * 100 + 3);
    EXPECT_EQ(w->editor()->selLength(), 0);
    EXPECT_EQ(topBlock(), 100);
    EXPECT_EQ(markedRows(*w->bookmarksPane()), std::vector<int>{2});

    QLineEdit* editor = captionEditor(*w);
    ASSERT_FALSE(editor->isHidden());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->text(), "Middle");
    // The caret sits after the 6 characters of "Middle", and the length limit of 16 matches the
    // 16-character caption rule.
    EXPECT_EQ(editor->cursorPosition(), 6);
    EXPECT_EQ(editor->maxLength(), 16);
    const QRect grid = w->twipsGeometry(w->bookmarksPane());
    const QRect cell = w->bookmarksPane()->cellRectTwips(2, 1);
    // The editor sits inside the cell, 45 twips from its left edge and 15 from its top, in the
    // grid's coordinates in the window.
    EXPECT_EQ(w->twipsGeometry(editor), QRect(grid.left() + cell.left() + 45, grid.top() + cell.top() + 15,
                                              cell.width() - 45, cell.height() - 15));
    EXPECT_FALSE(w->documentChanged()) << "filling the editor is no edit";

    QTest::keyClick(editor, Qt::Key_S);
    EXPECT_TRUE(w->documentChanged());
    // Typing marks the document changed at once, while the grid keeps the old caption until the
    // edit is committed.
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(2, 1), "Middle") << "written only when committed";

    editor->clear();
    clickCell(w->bookmarksPane(), 3, 1);
    // The empty caption is committed to row 2 as it stands, unlike New Bookmark, which adds
    // nothing for an empty answer.
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(2, 1), "");
    EXPECT_EQ(editor->text(), "End");
    EXPECT_EQ(markedRows(*w->bookmarksPane()), std::vector<int>{3});

    // The selector column follows the bookmark without opening the editor.
    clickCell(w->bookmarksPane(), 1, 0);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(3, 1), "End");
    EXPECT_EQ(w->editor()->selStart(), 0);
}

TEST_F(BookmarksTest, TheHeaderRowNeitherJumpsNorEdits) {
    openLines({{"Middle", kLine * 100}});
    select(7, 0);
    Grid* grid = w->bookmarksPane();
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(w->editor()->selStart(), 7);
    EXPECT_TRUE(captionEditor(*w)->isHidden());
}

TEST_F(BookmarksTest, AnEditorWhoseRowWentWritesIntoNoOtherRow) {
    openLines({{"A", 5}, {"B", 10}});
    clickCell(w->bookmarksPane(), 1, 1);
    captionEditor(*w)->setText("stale");
    select(5, 1);
    // Deleting the character at 5 removes bookmark A along with it and moves B from 10 to 9.
    sendKey(w->editor(), Qt::Key_Delete);  // A's character goes, and A with it
    clickCell(w->bookmarksPane(), 1, 0);  // leaving the row commits the edit
    // The committed "stale" text lands nowhere: A's row is gone and B keeps its caption.
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"B@9"});
    EXPECT_TRUE(captionEditor(*w)->isHidden());
}

TEST_F(BookmarksTest, TheMenuEnablesWhatCanRun) {
    struct Case {
        const char* state;
        bool document, selection, current;
    };
    const Case cases[] = {
        {"no document", false, false, false},
        {"caret only", true, false, false},
        {"selection", true, true, false},
        {"current bookmark", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        showNewWindow();
        if (c.document) openLines({{"A", 5}});
        // select() runs even without a document, to show the selection commands stay disabled
        // then.
        select(0, c.selection ? 3 : 0);
        if (c.current) clickCell(w->bookmarksPane(), 1, 0);
        // Opening the menu recomputes its entries' states before they are checked.
        openAndClose(menuBarMenu(*w, "&Bookmark"));
        EXPECT_EQ(w->actions().newBookmarkAction->isEnabled(), c.document);
        EXPECT_EQ(w->actions().bookmarkFromSelectionAction->isEnabled(), c.selection);
        EXPECT_EQ(w->actions().setBookmarkAction->isEnabled(), c.current);
        EXPECT_EQ(w->actions().deleteBookmarkAction->isEnabled(), c.current);
    }
}

TEST_F(BookmarksTest, TheRightButtonOpensTheBookmarkMenu) {
    openLines({{"A", 5}});
    Grid* grid = w->bookmarksPane();
    // Item row 0 is the first data row, grid row 1; a press is enough to pop up the menu bar's
    // Bookmark menu.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
    QMenu* menu = menuBarMenu(*w, "&Bookmark");
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    EXPECT_FALSE(w->actions().deleteBookmarkAction->isEnabled()) << "the press makes no bookmark current";
    // The popup is closed so that it does not stay open over the window.
    menu->hide();
}

// A caption still being typed is one of the changes that every way of leaving the document
// saves, the window's close button as much as the commands.
TEST_F(BookmarksTest, ACaptionBeingTypedIsSavedByEveryWayOfLeavingTheDocument) {
    struct Case {
        const char* way;
        std::function<void(frmQuillet&)> leave;
    };
    const Case cases[] = {
        {"the close button", [](frmQuillet& window) { window.close(); }},
        {"File > Exit", [](frmQuillet& window) { window.actions().exitAction->trigger(); }},
        {"File > Close", [](frmQuillet& window) { window.actions().closeAction->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        showNewWindow();
        openLines({{"Start", 0}, {"Middle", kLine * 100}});
        clickCell(w->bookmarksPane(), 2, 1);
        // The caption editor opens with its caret after "Middle", so the typed text is appended.
        QTest::keyClicks(captionEditor(*w), " two");
        // Answering Yes saves the file, which readBack() then reads.
        prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Lines\"?").answering(Prompts::Answer::Yes);
        c.leave(*w);
        EXPECT_EQ(prompts.pending(), 0u);
        const pdb::Document saved = readBack(path);
        ASSERT_EQ(saved.bookmarks.size(), 2u);
        EXPECT_EQ(saved.bookmarks[1].caption, "Middle two");
    }
}

TEST_F(BookmarksTest, OnlyOnePaneHasACurrentRow) {
    openLines({{"A", 5}, {"B", kLine * 50}});
    clickCell(w->linksPane(), 1, 1);
    EXPECT_EQ(w->linksPane()->Row(), 1);
    EXPECT_EQ(markedRows(*w->linksPane()), std::vector<int>{1});

    clickCell(w->bookmarksPane(), 2, 1);
    // A bookmark row becoming current clears the links pane's current row and its marker.
    EXPECT_EQ(w->linksPane()->Row(), 0);
    EXPECT_TRUE(markedRows(*w->linksPane()).empty());
    ASSERT_FALSE(captionEditor(*w)->isHidden());
    captionEditor(*w)->setText("Renamed");

    // The links pane commits the caption being edited as it takes the focus.
    clickCell(w->linksPane(), 1, 1);
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(2, 1), "Renamed");
    EXPECT_TRUE(captionEditor(*w)->isHidden());
    EXPECT_EQ(w->bookmarksPane()->Row(), 0);
    EXPECT_TRUE(markedRows(*w->bookmarksPane()).empty());
    EXPECT_EQ(w->linksPane()->Row(), 1);
}

TEST_F(BookmarksTest, JumpToPositionPutsItsLineAtTheTop) {
    openLines({});
    const int length = w->editor()->textLength();
    const int lastLine = length / kLine - 1;
    struct Case {
        int pos, caret, top;  // top -1: the view shows the end of the text
    };
    // Positions past the end clamp to the length (2800 gives 2700), and negative positions clamp
    // to 0. The last line cannot reach the top because the view cannot scroll past its maximum, so
    // for it the view shows the end of the text with the caret visible.
    const Case cases[] = {
        {kLine * 120, kLine * 120, 120},
        {kLine * 150 + 5, kLine * 150 + 5, 150},
        {kLine * 3, kLine * 3, 3},
        {kLine * lastLine, kLine * lastLine, -1},
        {length, length, -1},
        {length + 100, length, -1},
        {-4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        // Each jump starts from a selection not yet shown, and the jump must leave no selection
        // behind.
        select(kLine * 60, 3);  // a selection not shown yet gives way to the jump
        w->JumpToPosition(c.pos);
        EXPECT_EQ(w->editor()->selStart(), c.caret);
        EXPECT_EQ(w->editor()->selLength(), 0);
        if (c.top >= 0) {
            EXPECT_EQ(topBlock(), c.top);
            // The caret's line is the view's first line: its top lies within one line height of
            // the top.
            EXPECT_LT(w->editor()->cursorRect().top(), w->editor()->fontMetrics().height());
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(w->editor()->verticalScrollBar()->value(), w->editor()->verticalScrollBar()->maximum());
            EXPECT_TRUE(w->editor()->viewport()->rect().contains(w->editor()->cursorRect()));
        }
        EXPECT_EQ(w->editor()->textCursor().position(), c.caret);
        EXPECT_FALSE(w->editor()->textCursor().hasSelection());
        // No cover is left over the editor after the jump.
        EXPECT_TRUE(editorCover(*w)->isHidden());
    }
}

TEST_F(BookmarksTest, JumpToPositionFindsTheLineInsideALongParagraph) {
    std::string paragraph;
    // 2000 words in one paragraph, so a single block spans many wrapped lines and the top line
    // must be found inside it.
    for (int i = 0; i < 2000; ++i) paragraph += "word" + std::to_string(i) + " ";
    open({write("long", {"Long", paragraph, {}, {}})});
    // Right after the read, while the scroll bar has yet to appear and narrow the lines.
    for (const int pos : {int(paragraph.find("word1000 ")), int(paragraph.find("word1500 ")) + 3}) {
        SCOPED_TRACE(pos);
        w->JumpToPosition(pos);
        QCoreApplication::processEvents();
        const QRect caret = w->editor()->cursorRect();
        EXPECT_GE(caret.top(), 0);
        EXPECT_LT(caret.top(), w->editor()->fontMetrics().height());
        EXPECT_EQ(w->editor()->selStart(), pos);
    }
}

TEST_F(BookmarksTest, JumpToPositionInAnEmptyTextStaysAtTheStart) {
    w->actions().newAction->trigger();
    // An empty text allows only position 0, so -1, 0 and 5 all put the caret there without a
    // selection.
    for (int pos : {-1, 0, 5}) {
        w->JumpToPosition(pos);
        EXPECT_EQ(w->editor()->selStart(), 0);
        EXPECT_EQ(w->editor()->selLength(), 0);
    }
}

}  // namespace
