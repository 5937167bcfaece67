// Find, Find Next and Replace: the two dialogs, the search cycle with its messages, the
// remembered options, the keys, and how replacing moves bookmarks and links.

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "core/document.h"
#include "forms/dialogs/frmFind.h"
#include "forms/dialogs/frmReplace.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "core/mark_model.h"
#include "toolkit/RichEditor.h"
#include "toolkit/TextSearch.h"
#include "toolkit/twips.h"

namespace {

// Appended to the search text in not-found messages; an empty search text leaves the message
// starting with the line break.
const QString kNotFound = QStringLiteral("\r\nCould not be found");

// Opens a fresh main window for every test. The helpers queue the dialog and message answers
// before the action that shows them is triggered.
class FindTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        start();
    }

    // Replacing the unique_ptr destroys the previous window first.
    void start() {
        w = std::make_unique<frmQuillet>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Opens a new document holding `text` and the marks, and shows it as a click on its row
    // does; in a new window when the shown document changed, which would ask to be saved.
    void show(const std::string& text, std::vector<pdb::Bookmark> bookmarks = {}, std::vector<pdb::Link> links = {}) {
        // The counter gives every document its own name and file, so each call adds a new row to
        // the documents list.
        const QString name = QStringLiteral("Doc%1").arg(++m_documents);
        const QString path = file(name + ".pdb");
        ASSERT_TRUE(
            pdb::writeDocument(QFile::encodeName(path).toStdString(), {name.toStdString(), text, bookmarks, links}).ok());
        // Showing another document while the current one has changed would ask whether to save it,
        // a prompt no test queues; a new window avoids it.
        if (w->documentChanged()) start();
        w->openDocuments({path});
        Grid* list = w->documentsList();
        // Row 0 is the header. A click is made only until the wanted file is shown, and the table
        // item for row r is r - 1.
        for (int r = 1; r < list->Rows() && w->shownFile() != path; ++r)
            if (list->TextMatrix(r, 2) == path)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r - 1, 0)).center());
        ASSERT_EQ(w->shownFile(), path);
        ASSERT_EQ(w->editor()->ansiText(), text);
    }

    // The start is set before the length, so the length counts from the new start.
    void select(int start, int length = 0) {
        w->editor()->setSelStart(start);
        w->editor()->setSelLength(length);
    }
    std::pair<int, int> selection() const { return {w->editor()->selStart(), w->editor()->selLength()}; }

    // The Find dialog's next showing: checks what it opens with when `opensWith` is given,
    // types `what`, sets the options and presses "&Find Next", or "&Cancel" when `cancel`.
    void answerFind(const QString& what, bool whole = false, bool matchCase = false, bool cancel = false,
                    std::optional<QString> opensWith = std::nullopt) {
        // The Find dialog's title is "Find " with a trailing space, as checked in
        // DialogsAreBuiltAsDrawn.
        prompts.expect(ScriptedPrompts::Modal).exactly("Find ").running([=](QDialog* d) {
            auto* dialog = qobject_cast<frmFind*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return int(QDialog::Rejected);
            if (opensWith) {
                EXPECT_EQ(dialog->txtFind->text(), *opensWith);
                // Find Next is enabled exactly when the box opens holding some text.
                EXPECT_EQ(dialog->cmdFind->isEnabled(), !opensWith->isEmpty());
            }
            dialog->txtFind->setText(what);
            dialog->chkWhole->setChecked(whole);
            dialog->chkCase->setChecked(matchCase);
            (cancel ? dialog->cmdCancel : dialog->cmdFind)->click();
            // Returning the dialog's result lets the prompt report Accepted or Rejected as exec
            // would.
            return dialog->result();
        });
    }

    // The order matches the buttons array built in answerReplace, which is indexed by int(button).
    enum class Button { FindNext, Replace, ReplaceAll, Cancel };

    // The Replace dialog's next showing: types `what` and `with` unless null, and presses
    // `button`.
    void answerReplace(Button button, const QString& what = QString(), const QString& with = QString(),
                       bool whole = false, bool matchCase = false) {
        prompts.expect(ScriptedPrompts::Modal).exactly("Replace").running([=](QDialog* d) {
            auto* dialog = qobject_cast<frmReplace*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return int(QDialog::Rejected);
            // A null QString, the default, leaves the text the dialog opened with; an empty but
            // non-null one clears it.
            if (!what.isNull()) dialog->txtFind->setText(what);
            if (!with.isNull()) dialog->txtReplace->setText(with);
            dialog->chkWhole->setChecked(whole);
            dialog->chkCase->setChecked(matchCase);
            QPushButton* buttons[] = {dialog->cmdFindNext, dialog->cmdReplace, dialog->cmdReplaceAll,
                                      dialog->cmdCancel};
            buttons[int(button)]->click();
            return dialog->result();
        });
    }

    // Queues the message and records the title it must carry, in the order the messages will be
    // shown.
    void expectMessage(const QString& text, const QString& title) {
        prompts.expect(ScriptedPrompts::Message).exactly(text);
        m_titles.push_back(title);
    }

    // Every message shown so far had the title and icon it should.
    void checkMessages() {
        size_t next = 0;
        for (const ScriptedPrompts::Shown& shown : prompts.shown()) {
            if (shown.kind != ScriptedPrompts::Message) continue;
            ASSERT_LT(next, m_titles.size());
            EXPECT_EQ(shown.title, m_titles[next++]) << shown.text.toStdString();
            EXPECT_EQ(shown.icon, Prompts::Icon::Information);
            EXPECT_EQ(shown.buttons, Prompts::Buttons::Ok);
        }
    }

    // Reads a number column from every row but the header.
    std::vector<int> column(Grid* grid, int col) const {
        std::vector<int> values;
        for (int r = 1; r < grid->Rows(); ++r) values.push_back(grid->NumberMatrix(r, col));
        return values;
    }
    // Column 2 of the bookmarks pane is the position; column 2 of the links pane is the offset and
    // column 3 the length.
    std::vector<int> bookmarkPositions() const { return column(w->bookmarksPane(), 2); }
    std::vector<int> linkOffsets() const { return column(w->linksPane(), 2); }

    std::unique_ptr<frmQuillet> w;

private:
    std::vector<QString> m_titles;
    int m_documents = 0;
};

// "word" at 10, 50 and 90 of a 100-character text.
std::string threeWords() {
    // 100 dots with "word" written over positions 10–13, 50–53 and 90–93.
    std::string text(100, '.');
    for (size_t at : {10, 50, 90}) text.replace(at, 4, "word");
    return text;
}

// The sizes come from the twips 6045 × 1350 and 6045 × 1830. In Replace, Find Next stays enabled
// with an empty box, while Replace and Replace All need text.
TEST_F(FindTest, DialogsAreBuiltAsDrawn) {
    frmFind find(w.get());
    EXPECT_EQ(find.windowTitle(), "Find ");
    EXPECT_EQ(find.size(), QSize(twips::toPixelsX(6045), twips::toPixelsY(1350)));
    EXPECT_FALSE(find.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(find.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(find.chkWhole->text(), "Find Whole Word &Only");
    EXPECT_EQ(find.chkCase->text(), "Match Ca&se");
    EXPECT_EQ(find.cmdFind->text(), "&Find Next");
    EXPECT_EQ(find.cmdCancel->text(), "&Cancel");
    EXPECT_EQ(find.focusWidget(), find.txtFind);
    EXPECT_FALSE(find.cmdFind->isEnabled());
    find.txtFind->setText("x");
    EXPECT_TRUE(find.cmdFind->isEnabled());
    find.txtFind->clear();
    EXPECT_FALSE(find.cmdFind->isEnabled());

    frmReplace replace(w.get());
    EXPECT_EQ(replace.windowTitle(), "Replace");
    EXPECT_EQ(replace.size(), QSize(twips::toPixelsX(6045), twips::toPixelsY(1830)));
    EXPECT_FALSE(replace.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(replace.focusWidget(), replace.txtFind);
    const std::pair<QPushButton*, const char*> captions[] = {{replace.cmdFindNext, "&Find Next"},
                                                             {replace.cmdReplace, "&Replace"},
                                                             {replace.cmdReplaceAll, "Replace &All"},
                                                             {replace.cmdCancel, "&Cancel"}};
    for (const auto& [button, caption] : captions) EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(replace.cmdFindNext->isEnabled());
    EXPECT_FALSE(replace.cmdReplace->isEnabled());
    EXPECT_FALSE(replace.cmdReplaceAll->isEnabled());
    replace.txtFind->setText("x");
    EXPECT_TRUE(replace.cmdReplace->isEnabled() && replace.cmdReplaceAll->isEnabled());
    replace.txtFind->clear();
    EXPECT_FALSE(replace.cmdReplace->isEnabled() || replace.cmdReplaceAll->isEnabled());
    EXPECT_TRUE(replace.cmdFindNext->isEnabled());
}

// Each label shows its whole text in the dialog's font, and the boxes line up.
TEST_F(FindTest, LabelsAreWideEnoughForTheirText) {
    // Every label in both dialogs must be at least as wide as its text, and all the text boxes
    // must start at the same x.
    frmFind find(w.get());
    frmReplace replace(w.get());
    for (const QDialog* dialog : {static_cast<QDialog*>(&find), static_cast<QDialog*>(&replace)})
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    EXPECT_EQ(replace.txtReplace->x(), replace.txtFind->x());
    EXPECT_EQ(find.txtFind->x(), replace.txtFind->x());
}

// The caret is placed at 2 first, so the check proves that taking the focus selects all the text.
TEST_F(FindTest, TextBoxesSelectAllTheirTextOnTakingTheFocus) {
    frmReplace replace(w.get());
    for (QLineEdit* box : {replace.txtFind, replace.txtReplace}) {
        box->setText("some text");
        box->setCursorPosition(2);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &focusIn);
        EXPECT_EQ(box->selectedText(), "some text");
    }
}

// Each button hides the dialog; the Cancel, Replace and ReplaceAll flags tell the caller which one
// did, and Find Next sets none of them.
TEST_F(FindTest, ReplaceButtonsTellWhichHidTheDialog) {
    const struct {
        Button button;
        bool cancel, replace, replaceAll;
    } cases[] = {
        {Button::FindNext, false, false, false},
        {Button::Replace, false, true, false},
        {Button::ReplaceAll, false, false, true},
        {Button::Cancel, true, false, false},
    };
    for (const auto& c : cases) {
        frmReplace dialog(w.get());
        dialog.txtFind->setText("x");
        dialog.show();
        QPushButton* buttons[] = {dialog.cmdFindNext, dialog.cmdReplace, dialog.cmdReplaceAll, dialog.cmdCancel};
        buttons[int(c.button)]->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Cancel, c.cancel);
        EXPECT_EQ(dialog.Replace, c.replace);
        EXPECT_EQ(dialog.ReplaceAll, c.replaceAll);
    }
}

// With nothing selected the box opens empty; with "word" selected it opens with that. Cancel
// searches for nothing and stores nothing.
TEST_F(FindTest, FindOpensWithTheSelectedText) {
    show("one word here");
    answerFind("", false, false, true, QString());
    w->actions().findAction->trigger();
    select(4, 4);
    answerFind("", false, false, true, QString("word"));
    w->actions().findAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(4, 4)) << "Cancel leaves the selection";
    // Nothing was searched for: Find Next looks for the empty text, which is never found.
    expectMessage(kNotFound, "Find");
    w->actions().findNextAction->trigger();
}

// The box of one line gets the first line of a selection over line breaks, which is found.
TEST_F(FindTest, ASelectionOverLineBreaksGivesItsFirstLine) {
    // The characters are o0 n1 e2 \r3 \n4 t5 w6 o7 \n8 o9. Selecting 0–7 gives "one" as the first
    // line, and the next "one" starts at 9.
    show("one\r\ntwo\none\r\ntwo");
    select(0, 8);
    prompts.expect(ScriptedPrompts::Modal).running([](QDialog* d) {
        auto* dialog = static_cast<frmFind*>(d);
        EXPECT_EQ(dialog->txtFind->text(), "one");
        dialog->cmdFind->click();
        return dialog->result();
    });
    w->actions().findAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(9, 3));
    select(4, 5);  // "\ntwo\n": nothing before its first line break
    prompts.expect(ScriptedPrompts::Modal).running([](QDialog* d) {
        auto* dialog = static_cast<frmReplace*>(d);
        EXPECT_EQ(dialog->txtFind->text(), "");
        dialog->cmdCancel->click();
        return dialog->result();
    });
    w->actions().replaceAction->trigger();
}

// Going past 90 round to 10 is announced with "Text has been searched"; the next step, on to 50,
// is not.
TEST_F(FindTest, FindNextWalksRoundTheTextAndSaysWhenItCameRound) {
    show(threeWords());
    answerFind("word");
    w->actions().findAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(50, 4));
    w->actions().findNextAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(90, 4));
    expectMessage("Text has been searched", "Find");
    w->actions().findNextAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(10, 4));
    w->actions().findNextAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(50, 4));
    EXPECT_EQ(prompts.pending(), 0u);
    checkMessages();
}

// With one match the first Find Next comes straight back to it, so it stays at 9 and the search is
// reported as finished.
TEST_F(FindTest, OneOccurrenceIsFoundSilentlyThenReportedAsSearched) {
    show("a lonely word.");
    answerFind("word");
    w->actions().findAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(9, 4));
    expectMessage("Text has been searched", "Find");
    w->actions().findNextAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(9, 4));
    checkMessages();
}

// The second show reads the document again. From 95 the next match, 10, lies past the new cycle's
// start, so the message comes on the first Find Next.
TEST_F(FindTest, ReadingADocumentStartsANewCycle) {
    show(threeWords());
    // The cycle starts at 90, and Find Next has gone round past the end without coming
    // back to its start.
    select(85, 10);
    answerFind("word");
    w->actions().findAction->trigger();
    for (int step = 0; step < 3; ++step) w->actions().findNextAction->trigger();
    ASSERT_EQ(selection(), std::make_pair(10, 4));
    show(threeWords());
    // The new cycle starts at 0: going round is told at once.
    select(95);
    expectMessage("Text has been searched", "Find");
    w->actions().findNextAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(10, 4));
    checkMessages();
}

// Each failed search leaves the selection where it was, as the (3, 0) check shows, and the
// not-found message repeats the search text.
TEST_F(FindTest, NothingFoundIsToldWithTheSearchText) {
    show("nothing to see");
    // Find Next before any search looks for the empty text, which is never found.
    expectMessage(kNotFound, "Find");
    w->actions().findNextAction->trigger();

    answerFind("xyz");
    expectMessage("xyz" + kNotFound, "Find");
    select(3);
    w->actions().findAction->trigger();
    EXPECT_EQ(selection(), std::make_pair(3, 0));

    // A character no document can hold is never found either.
    answerFind(QString::fromUtf16(u"\u2192"));
    expectMessage(QString::fromUtf16(u"\u2192") + kNotFound, "Find");
    w->actions().findAction->trigger();

    answerReplace(Button::Replace, "xyz", "abc");
    expectMessage("xyz" + kNotFound, "Replace");
    w->actions().replaceAction->trigger();
    answerReplace(Button::ReplaceAll, "xyz", "abc");
    expectMessage("xyz" + kNotFound, "Replace");
    w->actions().replaceAction->trigger();
    // Neither Replace nor Replace All changed the text when nothing was found.
    EXPECT_EQ(w->editor()->ansiText(), "nothing to see");
    checkMessages();
}

// Lowercase "word" occurs at 6 (in "sword"), 11 and 17, so Match Case leaves "Word" and "WORD"
// out, and Whole Word leaves out 6 and 11.
TEST_F(FindTest, WholeWordsAndLetterCase) {
    // word at 0 (capital), inside "sword" at 6, "words" at 11, "word" at 17, "WORD" at 23.
    const std::string text = "Word sword words word. WORD";
    show(text);
    const struct {
        bool whole, matchCase;
        int options;
        // The options value serves only as the trace label of each case.
        std::vector<int> cycle;  // the matches Find and Find Next select, in turn
    } cases[] = {
        {false, false, 0, {6, 11, 17, 23, 0}},
        {true, false, 2, {17, 23, 0}},
        {false, true, 4, {11, 17, 6, 11}},
        {true, true, 6, {17, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        select(0);
        answerFind("word", c.whole, c.matchCase);
        w->actions().findAction->trigger();
        EXPECT_EQ(w->editor()->selStart(), c.cycle[0]);
        for (size_t i = 1; i < c.cycle.size(); ++i) {
            // A message is expected exactly when the next selection is at or before the previous
            // one: for example 17 then 17 in the whole-word, matched-case case, or 23 then 0.
            const bool cameRound = c.cycle[i] <= c.cycle[i - 1];
            if (cameRound) expectMessage("Text has been searched", "Find");
            w->actions().findNextAction->trigger();
            EXPECT_EQ(w->editor()->selStart(), c.cycle[i]);
        }
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

// Find Next stores FindWhole and FindCase as "1" or "0"; Cancel stores nothing. Both dialogs read
// the same settings, even after a restart.
TEST_F(FindTest, OptionsAreRememberedUnlessCancelled) {
    show("text");
    answerFind("text", true, true);
    w->actions().findAction->trigger();
    EXPECT_EQ(GetSetting("Settings", "FindWhole"), "1");
    EXPECT_EQ(GetSetting("Settings", "FindCase"), "1");
    answerFind("text", false, false, true);
    w->actions().findAction->trigger();
    EXPECT_EQ(GetSetting("Settings", "FindWhole"), "1") << "Cancel stores nothing";

    // After a restart the other dialog opens with them ticked.
    w.reset();
    start();
    show("text");
    frmReplace replace(w.get());
    EXPECT_TRUE(replace.chkWhole->isChecked());
    EXPECT_TRUE(replace.chkCase->isChecked());
    answerReplace(Button::FindNext, "t", "", false, true);
    // This Cancel unticks Whole Word, yet FindWhole stays "0" from the Find Next just before,
    // which shows that Cancel stored nothing.
    answerReplace(Button::Cancel);
    w->actions().replaceAction->trigger();
    EXPECT_EQ(GetSetting("Settings", "FindWhole"), "0");
    EXPECT_EQ(GetSetting("Settings", "FindCase"), "1");
    frmFind find(w.get());
    EXPECT_FALSE(find.chkWhole->isChecked());
    EXPECT_TRUE(find.chkCase->isChecked());
}

// The Replace dialog keeps reopening after Find Next or Replace; the trigger returns when it is
// cancelled or after the not-found message.
TEST_F(FindTest, ReplaceGoesOneOccurrenceAtATime) {
    show("cat dog cat dog cat");
    select(8, 3);  // the second "cat": the dialog opens with it
    answerReplace(Button::Replace, QString(), "cow");  // replaces it and selects the third
    answerReplace(Button::Replace);                    // replaces the third, selects nothing
    answerReplace(Button::FindNext);                   // goes round to the first
    answerReplace(Button::Replace);                    // replaces it
    answerReplace(Button::Replace);                    // finds none
    expectMessage("cat" + kNotFound, "Replace");
    w->actions().replaceAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "cow dog cow dog cow");
    EXPECT_TRUE(w->documentChanged());
    checkMessages();
}

// ReplaceAll covers the whole text wherever the caret is, and leaves the caret just after the last
// replacement in the new text. For example, "cat, cat and cat" becomes "dog, dog and dog" with the
// caret at 16.
TEST_F(FindTest, ReplaceAllCountsEveryReplacement) {
    const struct {
        const char* name;
        std::string text;
        int caret;
        QString what, with;
        std::string result;
        int count, caretAfter;
    } cases[] = {
        {"before and after the caret", "cat, cat and cat", 7, "cat", "dog", "dog, dog and dog", 3, 16},
        {"replacement holding the text", "cat cat", 0, "cat", "cats", "cats cats", 2, 9},
        {"empty replacement", "a cat; a cat.", 5, "cat", "", "a ; a .", 2, 6},
        {"one, letter case ignored", "one Caf\xE9", 0, QString::fromUtf16(u"CAF\u00C9"), "tea", "one tea", 1, 7},
        {"a character outside 1252 put in", "a cat", 0, "cat", QString::fromUtf16(u"\u2192"), "a ?", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.text);
        select(c.caret);
        answerReplace(Button::ReplaceAll, c.what, c.with);
        expectMessage(QStringLiteral("Text searched, %1 replacements made.").arg(c.count), "Replace");
        w->actions().replaceAction->trigger();
        EXPECT_EQ(w->editor()->ansiText(), c.result);
        EXPECT_EQ(selection(), std::make_pair(c.caretAfter, 0));
        EXPECT_TRUE(w->documentChanged());
        w->editor()->undo();
        // One undo must restore the whole text, whatever the number of replacements.
        EXPECT_EQ(w->editor()->ansiText(), c.text) << "one step";
        expectEditsMoveMarks(*w, prompts);
    }
    checkMessages();
}

// 40000 replacements, above 32767, must be counted and shown in full. Each "ab " becomes "c ", so
// 40000 × 2 = 80000 characters remain.
TEST_F(FindTest, ReplaceAllCountsPast32767) {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "ab ";
    show(text);
    answerReplace(Button::ReplaceAll, "ab", "c");
    expectMessage("Text searched, 40000 replacements made.", "Replace");
    w->actions().replaceAction->trigger();
    EXPECT_EQ(w->editor()->textLength(), 80000);
    checkMessages();
}

// With no document, Ctrl+F, Ctrl+H and F3 show nothing. Once a document is shown, the actions are
// enabled without the Edit menu being opened.
TEST_F(FindTest, TheKeysFollowWhetherADocumentIsShownNow) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    openAndClose(menuBarMenu(*w, "&Edit"));  // no document: the menu disables its entries
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_TRUE(prompts.shown().empty()) << "no document, no search";

    show("a word");
    ASSERT_TRUE(w->actions().findAction->isEnabled()) << "enabled as the document is shown, the menu not opened";
    w->editor()->setFocus();
    answerFind("word");
    QTest::keyClick(w->editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(selection(), std::make_pair(2, 4));
    expectMessage("Text has been searched", "Find");
    QTest::keyClick(w->editor(), Qt::Key_F3);
    answerReplace(Button::Cancel);
    QTest::keyClick(w->editor(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    checkMessages();
}

TEST_F(FindTest, TheToolbarButtonFinds) {
    show("a word");
    answerFind("word");
    toolbarButton(*w, w->actions().findAction)->click();
    EXPECT_EQ(selection(), std::make_pair(2, 4));
}

// "cat" at 3 and 10, with bookmarks before, on, inside and behind each, and links likewise.
class ReplaceRowsTest : public FindTest {
protected:
    // Every test starts with the marked document already shown.
    void SetUp() override {
        FindTest::SetUp();
        show(kText, bookmarks(), links());
    }

    // "cat" occupies 3–5 and 10–12. Bookmarks sit on a start (3, 10), inside (4), just after (6,
    // 13) and elsewhere (0, 15); links of length 2 start at 1, 4, 7 and 14.
    static inline const std::string kText = "ab cat cd cat ef";
    static std::vector<pdb::Bookmark> bookmarks() {
        std::vector<pdb::Bookmark> marks;
        for (int at : {0, 3, 4, 6, 10, 13, 15}) marks.push_back({"B" + std::to_string(at), at});
        return marks;
    }
    static std::vector<pdb::Link> links() {
        std::vector<pdb::Link> marks;
        for (int at : {1, 4, 7, 14}) marks.push_back({at, 2, 0, "Doc"});
        return marks;
    }

    // The text of every cell but the header row and column 0, for comparing panes whole.
    std::vector<QStringList> cells(Grid* grid) const {
        std::vector<QStringList> rows;
        for (int r = 1; r < grid->Rows(); ++r) {
            QStringList row;
            for (int c = 1; c < grid->Cols(); ++c) row << grid->TextMatrix(r, c);
            rows.push_back(row);
        }
        return rows;
    }
    QStringList captions(Grid* grid) const {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r) texts << grid->TextMatrix(r, 1);
        return texts;
    }

    // Both occurrences of "cat" are replaced, so the count is always 2.
    void replaceAll(const QString& with) {
        answerReplace(Button::ReplaceAll, "cat", with);
        expectMessage("Text searched, 2 replacements made.", "Replace");
        w->actions().replaceAction->trigger();
    }
};

// The marks on the replaced characters stay on them; those on characters removed go.
TEST_F(ReplaceRowsTest, ReplaceAllMovesTheMarksAsTheirCharactersMoveAndUndoPutsThemBack) {
    // With "tiger" each replacement adds 2: B6 moves to 8, B10 to 12, B13 to 17, and the link at 4
    // grows to length 4. With "" B3, B4, B10 and the link at 4 go, and B6 moves to 3. With "cow"
    // nothing moves.
    const struct {
        const char* with;
        std::vector<int> bookmarks, links, lengths;
        QStringList captions;
    } cases[] = {
        {"tiger", {0, 3, 4, 8, 12, 17, 19}, {1, 4, 9, 18}, {2, 4, 2, 2}, {"B0", "B3", "B4", "B6", "B10", "B13", "B15"}},
        {"", {0, 3, 7, 9}, {1, 4, 8}, {2, 2, 2}, {"B0", "B6", "B13", "B15"}},
        {"cow", {0, 3, 4, 6, 10, 13, 15}, {1, 4, 7, 14}, {2, 2, 2, 2}, {"B0", "B3", "B4", "B6", "B10", "B13", "B15"}},
    };
    const auto bookmarksBefore = cells(w->bookmarksPane());
    const auto linksBefore = cells(w->linksPane());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with);
        replaceAll(c.with);
        EXPECT_EQ(bookmarkPositions(), c.bookmarks);
        EXPECT_EQ(linkOffsets(), c.links);
        EXPECT_EQ(column(w->linksPane(), 3), c.lengths);
        EXPECT_EQ(captions(w->bookmarksPane()), c.captions);
        const std::string after = w->editor()->ansiText();

        // Undo must restore every cell of both panes. Redo then repeats the result, and a final
        // undo leaves the original for the next case.
        w->editor()->undo();
        EXPECT_EQ(w->editor()->ansiText(), "ab cat cd cat ef");
        EXPECT_EQ(cells(w->bookmarksPane()), bookmarksBefore);
        EXPECT_EQ(cells(w->linksPane()), linksBefore);

        w->editor()->redo();
        EXPECT_EQ(w->editor()->ansiText(), after);
        EXPECT_EQ(bookmarkPositions(), c.bookmarks);
        EXPECT_EQ(linkOffsets(), c.links);
        w->editor()->undo();
    }
    checkMessages();
}

// Ctrl+Z undoes, Ctrl+Shift+Z redoes, and the Undo action undoes again; each step restores the
// bookmarks pane with the text.
TEST_F(ReplaceRowsTest, TheKeysAndTheMenuUndoItToo) {
    const auto bookmarksBefore = cells(w->bookmarksPane());
    replaceAll("tiger");
    const auto bookmarksAfter = cells(w->bookmarksPane());
    w->editor()->setFocus();
    QTest::keyClick(w->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->editor()->ansiText(), "ab cat cd cat ef");
    EXPECT_EQ(cells(w->bookmarksPane()), bookmarksBefore);
    QTest::keyClick(w->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->editor()->ansiText(), "ab tiger cd tiger ef");
    EXPECT_EQ(cells(w->bookmarksPane()), bookmarksAfter);
    w->actions().undoAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "ab cat cd cat ef");
    EXPECT_EQ(cells(w->bookmarksPane()), bookmarksBefore);
    checkMessages();
}

// In "ab tiger cd tiger ef", 10 is the "d". Undoing the replacement removes the 2 extra characters
// before it, so New moves to 8 and is listed between B6 and B10.
TEST_F(ReplaceRowsTest, BookmarksAddedAfterReplaceAllFollowItsUndo) {
    replaceAll("tiger");  // "ab tiger cd tiger ef"
    select(10);           // the "d"
    prompts.expect(ScriptedPrompts::Input).giving("New");
    w->actions().newBookmarkAction->trigger();
    w->editor()->undo();
    EXPECT_EQ(captions(w->bookmarksPane()), (QStringList{"B0", "B3", "B4", "B6", "New", "B10", "B13", "B15"}));
    EXPECT_EQ(bookmarkPositions(), (std::vector<int>{0, 3, 4, 6, 8, 10, 13, 15}));
    checkMessages();
}

// Undo restores the marks from their fields: a tab in a caption stays in its cell.
TEST_F(ReplaceRowsTest, UndoKeepsACaptionThatHoldsATab) {
    // A fresh window is opened before the second document is shown.
    start();
    std::vector<pdb::Bookmark> withTab = bookmarks();
    // The tab-holding bookmark sits inside the first "cat", so the empty replacement removes it
    // and undo must bring it back whole.
    withTab.push_back({"tab\there", 4});
    show(kText, withTab, links());
    const auto before = cells(w->bookmarksPane());
    replaceAll("");
    EXPECT_EQ(captions(w->bookmarksPane()), (QStringList{"B0", "B6", "B13", "B15"}));
    w->editor()->undo();
    EXPECT_EQ(cells(w->bookmarksPane()), before);
    w->editor()->redo();
    EXPECT_EQ(captions(w->bookmarksPane()), (QStringList{"B0", "B6", "B13", "B15"}));
    checkMessages();
}

// Replace is an ordinary edit of the text, the selection replaced: the marks on it stay.
TEST_F(ReplaceRowsTest, ReplaceKeepsTheMarksOnTheReplacedText) {
    // Only the first "cat" is replaced. Marks after it move by 2 (B6 to 8, B15 to 17), and the
    // link at 4 now spans "iger" with length 4.
    select(3, 3);
    answerReplace(Button::Replace, QString(), "tiger");
    answerReplace(Button::Cancel);
    w->actions().replaceAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), "ab tiger cd cat ef");
    EXPECT_EQ(bookmarkPositions(), (std::vector<int>{0, 3, 4, 8, 12, 15, 17}));
    EXPECT_EQ(linkOffsets(), (std::vector<int>{1, 4, 9, 16}));
    EXPECT_EQ(column(w->linksPane(), 3), (std::vector<int>{2, 4, 2, 2}));
    EXPECT_EQ(w->linksPane()->TextMatrix(2, 1), "iger");
}

// Whole words are judged in the text as the replacements before left it.
TEST(OccurrencesToReplaceTest, WholeWordsSeeEarlierReplacements) {
    // The expected values are start positions in the original text, judged as the earlier
    // replacements leave the text.
    const struct {
        const char* text;
        const char* needle;
        const char* replacement;
        bool whole;
        std::vector<int> expected;
    } cases[] = {
        {"-a-a", "-a", "", true, {0, 2}},     // the second "-a" follows the text's start then
        {"-a-a", "-a", "x", true, {0}},       // and follows "x" here
        {"-a-a", "-a", "-", true, {0, 2}},
        {"aaaa", "aa", "a", false, {0, 2}},   // never overlapping, never inside a replacement
        {"a a", "", "x", false, {}},
        {"AbAb", "ab", "", false, {0, 2}},
        {"AbAb", "ab", "", true, {}},
    };
    for (const auto& c : cases) {
        // The second option, match case, is always off here, so "AbAb" matches "ab" at 0 and 2
        // unless Whole Word is set.
        EXPECT_EQ(occurrencesToReplace(c.text, c.needle, c.replacement, {c.whole, false}), c.expected)
            << c.text << " / " << c.needle << " / " << c.replacement;
    }
}

}  // namespace
