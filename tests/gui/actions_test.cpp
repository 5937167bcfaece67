// The main window's commands as actions: which are enabled in which state of the window, and
// that the menu bar, the toolbar, the context menus and the keys all run the same actions.

#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <map>

#include "MainWindowParts.h"
#include "MainWindowTest.h"
#include "forms/dialogs/frmFind.h"

namespace {

// named() gives every action a string key, so enabled() can compare a window state's enabled
// actions as a list of names.
class ActionsTest : public MainWindowTest {
protected:
    // Every action but the recent files, by its name in MainActions.
    std::map<std::string, QAction*> named() const {
        const MainActions& a = w->actions();
        // std::map orders its keys, so enabled() produces names already sorted by std::string
        // comparison, the same order alwaysAnd() produces with std::sort.
        return {
            {"new", a.newAction},
            {"open", a.openAction},
            {"close", a.closeAction},
            {"loadFile", a.loadFileAction},
            {"save", a.saveAction},
            {"saveAs", a.saveAsAction},
            {"exit", a.exitAction},
            {"find", a.findAction},
            {"findNext", a.findNextAction},
            {"replace", a.replaceAction},
            {"cut", a.cutAction},
            {"copy", a.copyAction},
            {"paste", a.pasteAction},
            {"undo", a.undoAction},
            {"removeLineFeeds", a.removeLineFeedsAction},
            {"newBookmark", a.newBookmarkAction},
            {"bookmarkFromSelection", a.bookmarkFromSelectionAction},
            {"setBookmark", a.setBookmarkAction},
            {"deleteBookmark", a.deleteBookmarkAction},
            {"newLink", a.newLinkAction},
            {"updateLink", a.updateLinkAction},
            {"deleteLink", a.deleteLinkAction},
            {"checkLinks", a.checkLinksAction},
            {"helpContents", a.helpContentsAction},
            {"about", a.aboutAction},
        };
    }

    // A document with one bookmark and one link, shown.
    void openMarkedDocument() {
        // Written to a file first, so the shown document has a path; the expected sets for this
        // document include checkLinks, which needs a file on disk.
        open({write("marked", {"Marked", "alpha beta gamma", {{"Start", 0}}, {{6, 4, 0, "Marked"}}})});
        // Stops the case at once if the open failed, so the enabling checks that follow do not
        // report a state that was never reached.
        ASSERT_EQ(w->editor()->ansiText(), "alpha beta gamma");
    }

    // The enabled actions' names, sorted.
    std::vector<std::string> enabled() const {
        std::vector<std::string> names;
        for (const auto& [name, action] : named())
            if (action->isEnabled()) names.push_back(name);
        return names;
    }
};

// Enabled in every state, with or without a document.
const std::vector<std::string> kAlways = {"about", "exit", "helpContents", "loadFile", "new", "open"};

// The actions enabled in a state: those always enabled and `more`.
std::vector<std::string> alwaysAnd(std::vector<std::string> more) {
    // The extra names come in any order, so the whole list is sorted to match the map order
    // enabled() returns.
    more.insert(more.end(), kAlways.begin(), kAlways.end());
    std::sort(more.begin(), more.end());
    return more;
}

// Enabled with any document selected.
const std::vector<std::string> kDocument = {"close",    "copy",       "cut",    "find",    "findNext", "newBookmark",
                                            "newLink",  "paste",      "removeLineFeeds",   "replace",  "save",
                                            "saveAs",   "undo"};

std::vector<std::string> documentAnd(std::vector<std::string> more) {
    // kDocument holds 13 names and kAlways 6, so documentAnd({}) expects 19 actions.
    more.insert(more.end(), kDocument.begin(), kDocument.end());
    return alwaysAnd(more);
}

// Enabled with any document selected while a listed document has a file: Check Links reads
// the files.
std::vector<std::string> savedDocumentAnd(std::vector<std::string> more) {
    // savedDocumentAnd({}) adds checkLinks to the 19 of documentAnd() and expects 20.
    more.push_back("checkLinks");
    return documentAnd(more);
}

TEST_F(ActionsTest, EnablingFollowsTheWindowsState) {
    struct Case {
        const char* state;
        std::function<void()> reach;
        std::vector<std::string> enabled;
    };
    // A new document has no file, so "new document" drops checkLinks. Beside an opened document,
    // the saved one is still listed and checkLinks stays enabled.
    const Case cases[] = {
        {"no document", [] {}, alwaysAnd({})},
        {"document shown", [this] { openMarkedDocument(); }, savedDocumentAnd({})},
        {"clipboard empty",
         [this] {
             openMarkedDocument();
             // The expected set still holds paste, so Paste's enabling does not depend on what the
             // clipboard holds.
             QApplication::clipboard()->clear();
         },
         savedDocumentAnd({})},
        {"text selected",
         [this] {
             openMarkedDocument();
             w->editor()->setFocus();
             // Shift+End selects from the caret to the end of the line; any non-empty selection
             // enables bookmarkFromSelection.
             QTest::keyClick(w->editor(), Qt::Key_End, Qt::ShiftModifier);
         },
         savedDocumentAnd({"bookmarkFromSelection"})},
        {"bookmark row current",
         [this] {
             openMarkedDocument();
             // Column 0 is the selector column: it makes the bookmark current without opening the
             // caption editor.
             clickCell(w->bookmarksPane(), 1, 0);
         },
         savedDocumentAnd({"deleteBookmark", "setBookmark"})},
        {"link row current",
         [this] {
             openMarkedDocument();
             // The expected set has no bookmark actions, so making a link row current takes the
             // current row away from the bookmarks pane.
             clickCell(w->bookmarksPane(), 1, 0);
             clickCell(w->linksPane(), 1, 0);
         },
         savedDocumentAnd({"deleteLink", "updateLink"})},
        {"bookmark row deleted",
         [this] {
             openMarkedDocument();
             clickCell(w->bookmarksPane(), 1, 0);
             // Deleting leaves no current bookmark, so setBookmark and deleteBookmark drop out
             // again.
             w->actions().deleteBookmarkAction->trigger();
         },
         savedDocumentAnd({})},
        {"new document", [this] { w->actions().newAction->trigger(); }, documentAnd({})},
        {"new document beside a saved one",
         [this] {
             openMarkedDocument();
             w->actions().newAction->trigger();
         },
         savedDocumentAnd({})},
        {"last document closed",
         [this] {
             openMarkedDocument();
             w->actions().closeAction->trigger();
         },
         alwaysAnd({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A fresh window for each case, so state left by one case cannot reach the next.
        showNewWindow();
        c.reach();
        EXPECT_EQ(enabled(), c.enabled);
        // Opening a menu sets the same states.
        for (const char* title : {"&File", "&Edit", "&Bookmark", "&Link"}) openAndClose(menuBarMenu(*w, title));
        EXPECT_EQ(enabled(), c.enabled) << "after the menus opened";
    }
    // No prompts are queued for these cases, so any prompt shown has already failed in take();
    // this checks that nothing was left queued.
    EXPECT_EQ(prompts.pending(), 0u);
}

// A selection made by a command counts once it is shown, before the user can choose.
TEST_F(ActionsTest, MakeSelectionBookmarkFollowsTheSelectionAsItChanges) {
    openMarkedDocument();
    QAction* fromSelection = w->actions().bookmarkFromSelectionAction;
    w->editor()->setSelStart(6);
    w->editor()->setSelLength(4);
    // Enabling follows the selection only once the editor has shown it, hence the event processing
    // before each check.
    QCoreApplication::processEvents();  // the selection is shown
    EXPECT_TRUE(fromSelection->isEnabled());
    w->editor()->setSelLength(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fromSelection->isEnabled());
    // Typed selections count at once.
    w->editor()->setFocus();
    // A selection made with the keyboard enables the action without any event processing.
    QTest::keyClick(w->editor(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(fromSelection->isEnabled());
}

// The editor's context menu greys none of its entries; with nothing selected, Make
// Selection Bookmark there adds no bookmark.
TEST_F(ActionsTest, TheEditorsMenuKeepsItsEntriesEnabledAndInOrder) {
    openMarkedDocument();
    w->editor()->setFocus();
    // Leaves no selection, so an entry that depends on one can be seen staying enabled in this
    // menu.
    w->editor()->setSelStart(0);
    QMenu* menu = contextMenuAt(w->editor()->viewport(), QPoint(5, 5));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* entry : menu->actions()) {
        // Separators are recorded as "-" so the menu's layout can be compared as a single list.
        captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    }
    EXPECT_EQ(captions, QStringList({"New &Bookmark", "&Make Selection Bookmark", "-", "New &Link", "-", "&Cut",
                                     "C&opy", "&Paste", "-", "&Remove Line Feed From Selection"}));
    const MainActions& a = w->actions();
    EXPECT_EQ(menu->actions()[1], a.bookmarkFromSelectionAction);
    EXPECT_EQ(menu->actions()[5], a.cutAction);
    EXPECT_EQ(menu->actions()[6], a.copyAction);
    EXPECT_EQ(menu->actions()[7], a.pasteAction);
    // Index 1 is Make Selection Bookmark; with nothing selected it runs but adds nothing, so only
    // Start@0 remains.
    menu->actions()[1]->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList({"Start@0"}));
    // Once the menu is closed, the action is disabled again because nothing is selected.
    EXPECT_FALSE(a.bookmarkFromSelectionAction->isEnabled()) << "closed, the menu bar's rule holds again";

    // The entries captioned for the editor run the menu bar's actions.
    const std::pair<int, QAction*> runs[] = {
        {0, a.newBookmarkAction}, {3, a.newLinkAction}, {9, a.removeLineFeedsAction}};
    for (const auto& [index, action] : runs) {
        // A new menu for each entry, because the previous one was closed after its entry ran.
        QMenu* again = contextMenuAt(w->editor()->viewport(), QPoint(5, 5));
        ASSERT_NE(again, nullptr);
        QSignalSpy ran(action, &QAction::triggered);
        // The Input step is given no text, so it answers with a null string: the caption prompt
        // counts as cancelled and no bookmark is added.
        if (action == a.newBookmarkAction) prompts.expect(ScriptedPrompts::Input);
        // With nothing selected, New Link shows a message telling the user to highlight text.
        if (action == a.newLinkAction) prompts.expect(ScriptedPrompts::Message).containing("Highlight the text");
        again->actions()[index]->trigger();
        again->close();
        EXPECT_EQ(ran.count(), 1) << index;
    }
    EXPECT_EQ(prompts.pending(), 0u);
}

TEST_F(ActionsTest, TheDocumentsMenuShowsTheFileActions) {
    const MainActions& a = w->actions();
    Grid* list = w->documentsList();
    QMenu* menu = contextMenuAt(list->viewport(), QPoint(5, 5));
    ASSERT_NE(menu, nullptr);
    // The separators are taken from the menu itself, since it creates them; with no document,
    // Save, Save As and Close are listed but disabled.
    EXPECT_EQ(menu->actions(), QList<QAction*>({a.newAction, a.openAction, menu->actions()[2], a.saveAction,
                                                a.saveAsAction, menu->actions()[5], a.closeAction}));
    EXPECT_TRUE(menu->actions()[2]->isSeparator() && menu->actions()[5]->isSeparator());
    EXPECT_TRUE(a.newAction->isEnabled() && a.openAction->isEnabled());
    EXPECT_FALSE(a.saveAction->isEnabled() || a.saveAsAction->isEnabled() || a.closeAction->isEnabled());
    menu->close();
}

// The toolbar's buttons, the menu bar's entries and the keys are the same actions.
TEST_F(ActionsTest, MenuToolbarAndKeysReachTheSameAction) {
    const MainActions& a = w->actions();
    struct Case {
        QAction* action;
        const char* menu;
        const char* tooltip;  // null: no toolbar button
        QKeySequence key;
    };
    const Case cases[] = {
        {a.newAction, "&File", "New Quillet file", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {a.openAction, "&File", "Open file(s)", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {a.saveAction, "&File", "Save file", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {a.newBookmarkAction, "&Bookmark", "Add new bookmark at cursor", {}},
        {a.newLinkAction, "&Link", "Add new link using highlighted text", {}},
        {a.cutAction, "&Edit", "Cut selected text to clipboard", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {a.copyAction, "&Edit", "Copy selected text to clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {a.pasteAction, "&Edit", "Paste text from clipboard", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {a.findAction, "&Edit", "Find string within document", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {a.helpContentsAction, "&Help", "Help", {}},
        {a.findNextAction, "&Edit", nullptr, QKeySequence(Qt::Key_F3)},
        {a.replaceAction, "&Edit", nullptr, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {a.undoAction, "&Edit", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z)},
    };
    QList<QAction*> buttons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        EXPECT_TRUE(menuBarMenu(*w, c.menu)->actions().contains(c.action));
        // An action without a key expects an empty sequence, which also shows that no shortcut is
        // set.
        EXPECT_EQ(c.action->shortcut(), c.key);
        // Actions without a tooltip have no toolbar button, so only the menu and key checks apply
        // to them.
        if (!c.tooltip) continue;
        buttons << c.action;
        QToolButton* button = toolbarButton(*w, c.action);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), c.action);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        EXPECT_FALSE(c.action->icon().isNull());
        // Icons show on the toolbar buttons only, not next to the menu entries.
        EXPECT_FALSE(c.action->isIconVisibleInMenu());
    }
    QList<QAction*> shown;
    for (QAction* action : w->findChild<QToolBar*>()->actions())
        if (!action->isSeparator()) shown << action;
    // The toolbar's order must match the order of the cases that have a tooltip.
    EXPECT_EQ(shown, buttons) << "the buttons in their order";

    // The keys run the actions: Ctrl+N makes a new document, Ctrl+F opens Find on it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QSignalSpy newRan(a.newAction, &QAction::triggered);
    // Ctrl+N makes a new document, which gives Find a document to work on.
    QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newRan.count(), 1);
    QSignalSpy findRan(a.findAction, &QAction::triggered);
    // The Find dialog's title is exactly "Find " with its trailing space; the script clicks Cancel
    // and returns whatever result that click left on the dialog.
    prompts.expect(ScriptedPrompts::Modal).exactly("Find ").running([](QDialog* d) {
        static_cast<frmFind*>(d)->cmdCancel->click();
        return d->result();
    });
    QTest::keyClick(w->editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findRan.count(), 1);
    EXPECT_EQ(prompts.pending(), 0u);
}

// Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Z are the focused control's: the editor cuts once, and
// the actions run for none of them.
TEST_F(ActionsTest, TheClipboardKeysBelongToTheFocusedControl) {
    openMarkedDocument();
    const MainActions& a = w->actions();
    QSignalSpy cut(a.cutAction, &QAction::triggered), copied(a.copyAction, &QAction::triggered);
    QSignalSpy pasted(a.pasteAction, &QAction::triggered), undone(a.undoAction, &QAction::triggered);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->editor()->setFocus();
    w->editor()->setSelStart(0);
    w->editor()->setSelLength(6);
    // Cuts the six characters "alpha " at the start of the text, leaving "beta gamma".
    QTest::keyClick(w->editor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w->editor()->ansiText(), "beta gamma");
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha ");
    // The caret is still at 0 after the cut, so the paste restores the full text.
    QTest::keyClick(w->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->editor()->ansiText(), "alpha beta gamma");
    // The editor's own undo reverses the paste, not the cut.
    QTest::keyClick(w->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->editor()->ansiText(), "beta gamma");
    // The focus moves to the documents list, where Ctrl+C must not reach the Copy action either.
    clickCell(w->documentsList(), 1, 0);
    QTest::keyClick(w->documentsList(), Qt::Key_C, Qt::ControlModifier);
    // None of the four spies saw a trigger, so every key went to the focused control.
    EXPECT_EQ(cut.count() + copied.count() + pasted.count() + undone.count(), 0);
}

}  // namespace
