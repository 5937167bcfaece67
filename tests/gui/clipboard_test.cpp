// Cut, Copy, Paste and Undo on the focused text control, and line-feed removal.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest/QTest>

#include "GuiTestSupport.h"
#include "core/document.h"
#include "core/mark_model.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/AnsiText.h"
#include "toolkit/RichEditor.h"

namespace {

class ClipboardTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QString path = file("doc.pdb");
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), {"Doc", kText, {}, {}}).ok());
        w->OpenFiles({path});
        w->EnableToolbar();
        ASSERT_EQ(w->txtDoc->ansiText(), kText);
        QApplication::clipboard()->setText("clip");
    }

    void select(int start, int length) {
        w->txtDoc->setSelStart(start);
        w->txtDoc->setSelLength(length);
    }

    // An in-place caption editor open with `text`, as the bookmarks pane opens it.
    QLineEdit* editCaption(const QString& text) {
        w->txtEditBookmark->setText(text);
        w->txtEditBookmark->show();
        w->txtEditBookmark->setFocus();
        EXPECT_EQ(w->focusWidget(), w->txtEditBookmark);
        return w->txtEditBookmark;
    }

    QString clipboard() const { return QApplication::clipboard()->text(); }

    static inline const std::string kText = "one\r\ntwo three";
    std::unique_ptr<frmQuillet> w;
};

TEST_F(ClipboardTest, TheCommandsActOnTheEditor) {
    w->txtDoc->setFocus();
    select(0, 5);
    w->mnuEditCopy_Click();
    EXPECT_EQ(clipboard(), "one\r\n");
    EXPECT_EQ(w->txtDoc->ansiText(), kText);

    select(5, 4);
    w->mnuEditCut_Click();
    EXPECT_EQ(clipboard(), "two ");
    EXPECT_EQ(w->txtDoc->ansiText(), "one\r\nthree");
    EXPECT_TRUE(w->DocChanged);

    w->mnuEditUndo_Click();
    EXPECT_EQ(w->txtDoc->ansiText(), kText);

    // Pasted text comes in as it reads: every line break one line feed, "?" for what
    // Windows-1252 cannot hold, and the user is told.
    QApplication::clipboard()->setText(QString::fromUtf16(u"a\r\nb\rc\u2192"));
    select(3, 2);
    prompts.expect(ScriptedPrompts::Message)
        .exactly("1 character could not be stored in the document and was replaced by \"?\".");
    w->mnuEditPaste_Click();
    EXPECT_EQ(w->txtDoc->ansiText(), "onea\nb\nc?two three");
    EXPECT_EQ(w->txtDoc->selStart(), 9);
    EXPECT_EQ(w->focusWidget(), w->txtDoc);
}

TEST_F(ClipboardTest, TheToolbarAndTheContextMenuReachTheEditor) {
    w->txtDoc->setFocus();
    select(5, 3);
    w->tlbTools_ButtonClick("copy");
    EXPECT_EQ(clipboard(), "two");
    select(0, 3);
    w->mnuTextPop[5]->trigger();  // Cut
    EXPECT_EQ(w->txtDoc->ansiText(), "\r\ntwo three");
    select(2, 0);
    w->mnuTextPop[7]->trigger();  // Paste
    EXPECT_EQ(w->txtDoc->ansiText(), "\r\nonetwo three");
    select(0, 5);
    w->mnuTextPop[6]->trigger();  // Copy
    EXPECT_EQ(clipboard(), "\r\none");
    w->tlbTools_ButtonClick("cut");
    EXPECT_EQ(w->txtDoc->ansiText(), "two three");
    w->tlbTools_ButtonClick("paste");
    EXPECT_EQ(w->txtDoc->ansiText(), "\nonetwo three") << "a line break pastes as one line feed";
}

TEST_F(ClipboardTest, TheCommandsActOnACaptionBeingEdited) {
    QLineEdit* caption = editCaption("Chapter");
    caption->setSelection(0, 4);
    w->mnuEditCopy_Click();
    EXPECT_EQ(clipboard(), "Chap");
    caption->setCursorPosition(7);
    w->mnuEditPaste_Click();
    EXPECT_EQ(caption->text(), "ChapterChap");
    w->mnuEditUndo_Click();
    EXPECT_EQ(caption->text(), "Chapter");
    caption->setSelection(4, 3);
    w->mnuEditCut_Click();
    EXPECT_EQ(caption->text(), "Chap");
    EXPECT_EQ(clipboard(), "ter");
    EXPECT_EQ(w->txtDoc->ansiText(), kText) << "the document text is untouched";
}

TEST_F(ClipboardTest, NothingHappensWhileAGridHasTheFocus) {
    select(0, 3);
    w->grdBookmarks->setFocus();
    ASSERT_EQ(w->focusWidget(), w->grdBookmarks);
    w->mnuEditCopy_Click();
    w->mnuEditCut_Click();
    w->mnuEditPaste_Click();
    w->mnuEditUndo_Click();
    EXPECT_EQ(clipboard(), "clip");
    EXPECT_EQ(w->txtDoc->ansiText(), kText);
    EXPECT_EQ(w->focusWidget(), w->grdBookmarks);
}

TEST_F(ClipboardTest, LineFeedsOfTheSelectionBecomeBlanks) {
    w->Loading = true;
    w->txtDoc->setAnsiText("xa\nb\r\ncy\nz");
    w->Loading = false;
    w->DocChanged = false;
    w->setMarks(pdb::MarkModel({{"On the line feed", 2}, {"Behind", 8}}, {}, "Doc"));
    w->grdFiles->setFocus();  // it works on the text wherever the focus is
    select(1, 6);  // a LF b CR LF c
    w->mnuEditRemove_Click();
    EXPECT_EQ(w->txtDoc->ansiText(), "xa b\r cy\nz");
    EXPECT_EQ(w->txtDoc->selStart(), 7);
    EXPECT_EQ(w->txtDoc->selLength(), 0);
    EXPECT_TRUE(w->DocChanged);
    EXPECT_EQ(w->grdBookmarks->Rows(), 3) << "no bookmark moves or goes";
    EXPECT_EQ(w->grdBookmarks->NumberMatrix(1, 2), 2);
    EXPECT_EQ(w->grdBookmarks->NumberMatrix(2, 2), 8);

    w->txtDoc->undo();
    EXPECT_EQ(w->txtDoc->ansiText(), "xa\nb\r\ncy\nz");
    EXPECT_EQ(w->grdBookmarks->Rows(), 3);
    EXPECT_EQ(w->grdBookmarks->NumberMatrix(1, 2), 2);

    w->DocChanged = false;
    select(4, 0);
    w->mnuEditRemove_Click();
    EXPECT_EQ(w->txtDoc->ansiText(), "xa\nb\r\ncy\nz");
    EXPECT_FALSE(w->DocChanged) << "nothing selected, nothing changed";
    w->mnuTextPop[9]->trigger();
    EXPECT_FALSE(w->DocChanged);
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
        w->Loading = true;
        w->txtDoc->setAnsiText(kText);
        w->Loading = false;
        select(5, 0);
        if (c.replaced == 1)
            prompts.expect(ScriptedPrompts::Message)
                .exactly("1 character could not be stored in the document and was replaced by \"?\".");
        else if (c.replaced > 1)
            prompts.expect(ScriptedPrompts::Message)
                .exactly(QStringLiteral("%1 characters could not be stored in the document and were replaced by \"?\".")
                             .arg(c.replaced));
        if (c.typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.entered);
            QApplication::sendEvent(w->txtDoc, &press);
        } else {
            QApplication::clipboard()->setText(c.entered);
            w->txtDoc->paste();
        }
        EXPECT_EQ(w->txtDoc->ansiText(), c.result);
        EXPECT_FALSE(ansitext::holdsForeignCharacters(
            w->txtDoc->toPlainText().remove(QChar(ansitext::kCarriageReturnMark))))
            << "the editor shows what is stored";
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

}  // namespace
