// Cut, Copy, Paste and Undo on the focused text control, and line-feed removal.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest/QTest>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/AnsiText.h"
#include "toolkit/RichEditor.h"

namespace {

// Each test starts with a window showing kText, read from a file, and "clip" on the clipboard. A
// command that does nothing therefore leaves both of them as they were.
class ClipboardTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        showText(kText);
        QApplication::clipboard()->setText("clip");
    }

    // A fresh window that shows `text` with `bookmarks`, read from a file, nothing changed.
    void showText(const std::string& text, std::vector<pdb::Bookmark> bookmarks = {}) {
        // Replacing `w` destroys any earlier window before the new one opens.
        w = std::make_unique<frmQuillet>();
        w->show();
        // The window must be exposed before focus and mouse clicks can reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QString path = file("doc.pdb");
        // doc.pdb is written anew for each call, so every window reads exactly `text` and
        // `bookmarks`.
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), {"Doc", text, bookmarks, {}}).ok());
        w->openDocuments({path});
        ASSERT_EQ(w->editor()->ansiText(), text);
    }

    void select(int start, int length) {
        w->editor()->setSelStart(start);
        w->editor()->setSelLength(length);
    }

    // An in-place caption editor open with `text`, as the bookmarks pane opens it.
    QLineEdit* editCaption(const QString& text) {
        // The Input prompt gives the new bookmark its caption.
        prompts.expect(ScriptedPrompts::Input).giving(text);
        w->actions().newBookmarkAction->trigger();
        Grid* pane = w->bookmarksPane();
        // Clicking the caption cell of the new bookmark opens the in-place editor, which is
        // expected to take the focus.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualItemRect(pane->item(0, 1)).center());
        EXPECT_EQ(w->focusWidget(), captionEditor(*w));
        return captionEditor(*w);
    }

    // Chooses the entry with `caption` of the editor's context menu.
    void runFromTextMenu(const QString& caption) {
        // The menu is opened at (5, 5) inside the editor's viewport.
        QMenu* menu = contextMenuAt(w->editor()->viewport(), QPoint(5, 5));
        ASSERT_NE(menu, nullptr);
        QAction* entry = entryCaptioned(menu, caption);
        ASSERT_NE(entry, nullptr) << caption.toStdString();
        entry->trigger();
        menu->close();
        // Processing events lets work queued by the entry finish before the caller checks the
        // result.
        QCoreApplication::processEvents();
    }

    QString clipboard() const { return QApplication::clipboard()->text(); }

    // The offsets used below: "one" spans 0 to 2, CR LF sits at 3 and 4, and "two three" starts at
    // 5.
    static inline const std::string kText = "one\r\ntwo three";
    std::unique_ptr<frmQuillet> w;
};

TEST_F(ClipboardTest, TheCommandsActOnTheEditor) {
    w->editor()->setFocus();
    // Selecting 0 to 5 takes "one" and its CR LF.
    select(0, 5);
    w->actions().copyAction->trigger();
    EXPECT_EQ(clipboard(), "one\r\n");
    EXPECT_EQ(w->editor()->ansiText(), kText);

    select(5, 4);
    w->actions().cutAction->trigger();
    EXPECT_EQ(clipboard(), "two ");
    EXPECT_EQ(w->editor()->ansiText(), "one\r\nthree");
    EXPECT_TRUE(w->documentChanged());

    w->actions().undoAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), kText);

    // Pasted text comes in as it reads: every line break one line feed, "?" for what
    // Windows-1252 cannot hold, and the user is told.
    QApplication::clipboard()->setText(QString::fromUtf16(u"a\r\nb\rc\u2192"));
    // The selection covers the CR LF at 3. The six characters "a\nb\nc?" replace it, which leaves
    // the caret at 3 + 6 = 9.
    select(3, 2);
    prompts.expect(ScriptedPrompts::Message)
        .exactly("1 character could not be stored in the document and was replaced by \"?\".");
    w->actions().pasteAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "onea\nb\nc?two three");
    EXPECT_EQ(w->editor()->selStart(), 9);
    EXPECT_EQ(w->focusWidget(), w->editor());
}

// The cut of "one" at 0 leaves "\r\ntwo three", and pasting at 2 puts it back. Copying 0 to 5 then
// takes "\r\none".
TEST_F(ClipboardTest, TheToolbarAndTheContextMenuReachTheEditor) {
    w->editor()->setFocus();
    select(5, 3);
    toolbarButton(*w, w->actions().copyAction)->click();
    EXPECT_EQ(clipboard(), "two");
    select(0, 3);
    runFromTextMenu("&Cut");
    EXPECT_EQ(w->editor()->ansiText(), "\r\ntwo three");
    select(2, 0);
    runFromTextMenu("&Paste");
    EXPECT_EQ(w->editor()->ansiText(), "\r\nonetwo three");
    select(0, 5);
    runFromTextMenu("C&opy");
    EXPECT_EQ(clipboard(), "\r\none");
    // The toolbar Cut removes that same selection, 0 to 5.
    toolbarButton(*w, w->actions().cutAction)->click();
    EXPECT_EQ(w->editor()->ansiText(), "two three");
    toolbarButton(*w, w->actions().pasteAction)->click();
    EXPECT_EQ(w->editor()->ansiText(), "\r\nonetwo three") << "the characters cut go back as they were";
    toolbarButton(*w, w->actions().pasteAction)->click();
    EXPECT_EQ(w->editor()->ansiText(), "\r\none\nonetwo three") << "a line break pastes as one line feed";
}

// "Chapter" with 0 to 4 selected copies "Chap". Pasting at 7, the end, appends it. Selecting 4 to
// 3 cuts "ter".
TEST_F(ClipboardTest, TheCommandsActOnACaptionBeingEdited) {
    QLineEdit* caption = editCaption("Chapter");
    caption->setSelection(0, 4);
    w->actions().copyAction->trigger();
    EXPECT_EQ(clipboard(), "Chap");
    caption->setCursorPosition(7);
    w->actions().pasteAction->trigger();
    EXPECT_EQ(caption->text(), "ChapterChap");
    w->actions().undoAction->trigger();
    EXPECT_EQ(caption->text(), "Chapter");
    caption->setSelection(4, 3);
    w->actions().cutAction->trigger();
    EXPECT_EQ(caption->text(), "Chap");
    EXPECT_EQ(clipboard(), "ter");
    EXPECT_EQ(w->editor()->ansiText(), kText) << "the document text is untouched";
}

TEST_F(ClipboardTest, NothingHappensWhileAGridHasTheFocus) {
    // A selection is made first, so Copy and Cut would have something to act on if they reached
    // the editor.
    select(0, 3);
    w->bookmarksPane()->setFocus();
    ASSERT_EQ(w->focusWidget(), w->bookmarksPane());
    w->actions().copyAction->trigger();
    w->actions().cutAction->trigger();
    w->actions().pasteAction->trigger();
    w->actions().undoAction->trigger();
    EXPECT_EQ(clipboard(), "clip");
    EXPECT_EQ(w->editor()->ansiText(), kText);
    EXPECT_EQ(w->focusWidget(), w->bookmarksPane());
}

TEST_F(ClipboardTest, LineFeedsOfTheSelectionBecomeBlanks) {
    // Offsets: LF at 2, CR at 4, LF at 5, LF at 8. The selection from 1 to 7 turns the LFs at 2
    // and 5 into blanks and keeps the CR. The length is unchanged, so the bookmarks stay at 2 and
    // 8 and the caret ends at 7.
    showText("xa\nb\r\ncy\nz", {{"On the line feed", 2}, {"Behind", 8}});
    w->documentsList()->setFocus();  // it works on the text wherever the focus is
    select(1, 6);  // a LF b CR LF c
    w->actions().removeLineFeedsAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "xa b\r cy\nz");
    EXPECT_EQ(w->editor()->selStart(), 7);
    EXPECT_EQ(w->editor()->selLength(), 0);
    EXPECT_TRUE(w->documentChanged());
    // Three rows are the header and the two bookmarks.
    EXPECT_EQ(w->bookmarksPane()->Rows(), 3) << "no bookmark moves or goes";
    EXPECT_EQ(w->bookmarksPane()->NumberMatrix(1, 2), 2);
    EXPECT_EQ(w->bookmarksPane()->NumberMatrix(2, 2), 8);

    w->editor()->undo();
    EXPECT_EQ(w->editor()->ansiText(), "xa\nb\r\ncy\nz");
    EXPECT_EQ(w->bookmarksPane()->Rows(), 3);
    EXPECT_EQ(w->bookmarksPane()->NumberMatrix(1, 2), 2);

    // Saving clears the changed flag, so the empty-selection runs below can show that they change
    // nothing.
    w->actions().saveAction->trigger();
    ASSERT_FALSE(w->documentChanged());
    select(4, 0);
    w->actions().removeLineFeedsAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "xa\nb\r\ncy\nz");
    EXPECT_FALSE(w->documentChanged()) << "nothing selected, nothing changed";
    runFromTextMenu("&Remove Line Feed From Selection");
    EXPECT_FALSE(w->documentChanged());
}

}  // namespace

namespace {

// A character a document cannot hold goes in as one "?", typed or pasted, shown at once and
// counted for the user; the saved file holds what the editor shows.
TEST_F(ClipboardTest, CharactersADocumentCannotHoldGoInAsOneQuestionMarkEach) {
    const struct {
        const char* name;
        QString entered;
        bool typed;
        std::string result;
        int replaced;
    } cases[] = {
        {"typed arrow", QString::fromUtf16(u"\u2192"), true, "one\r\n?two three", 1},
        {"typed euro sign, which 1252 holds", QString::fromUtf16(u"\u20AC"), true, "one\r\n\x80two three", 0},
        {"pasted emoji among letters", QString::fromUtf16(u"a\U0001F600b\u2192"), false, "one\r\na?b?two three", 2},
        {"pasted accented letters", QString::fromUtf16(u"\u00e9\u00e8"), false, "one\r\n\xe9\xe8two three", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showText(kText);
        // Each case inserts at 5, before "two", in a fresh window.
        select(5, 0);
        // A message is expected only when something was replaced, worded in the singular for one
        // character and the plural otherwise.
        if (c.replaced == 1)
            prompts.expect(ScriptedPrompts::Message)
                .exactly("1 character could not be stored in the document and was replaced by \"?\".");
        else if (c.replaced > 1)
            prompts.expect(ScriptedPrompts::Message)
                .exactly(QStringLiteral("%1 characters could not be stored in the document and were replaced by \"?\".")
                             .arg(c.replaced));
        if (c.typed) {
            // A key event with Key_unknown that carries text delivers that text as typed input.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.entered);
            QApplication::sendEvent(w->editor(), &press);
        } else {
            QApplication::clipboard()->setText(c.entered);
            w->editor()->paste();
        }
        EXPECT_EQ(w->editor()->ansiText(), c.result);
        // The carriage-return mark the editor shows is removed first, since it is not part of the
        // stored text.
        EXPECT_FALSE(ansitext::holdsForeignCharacters(
            w->editor()->toPlainText().remove(QChar(ansitext::kCarriageReturnMark))))
            << "the editor shows what is stored";
        // Every expected message was shown; the cases with nothing replaced queue none.
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

}  // namespace
