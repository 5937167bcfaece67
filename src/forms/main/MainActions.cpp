#include "forms/main/MainActions.h"

#include <QAction>

#include "forms/main/ToolbarIcons.h"

namespace {

QAction* command(QObject* owner, const char* caption) { return new QAction(QString::fromLatin1(caption), owner); }

// A command with a toolbar button: its picture and tooltip show on the button only.
QAction* button(QObject* owner, const char* caption, const char* iconKey, const char* tooltip) {
    QAction* action = command(owner, caption);
    action->setIcon(toolbarIcon(QLatin1String(iconKey)));
    action->setIconVisibleInMenu(false);
    action->setToolTip(QLatin1String(tooltip));
    return action;
}

// The key works anywhere in the window; the documents' context menu does not show it.
void windowKey(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(false);
}

// Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Z are the focused control's own (the editor's, an
// in-place box's, a grid's Ctrl+C). The action names the key in its menu but takes it from
// no control: a widget shortcut of the menus and buttons, which never hold the focus.
void shownKey(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(false);
}

}  // namespace

MainActions::MainActions(QObject* owner)
    : newAction(button(owner, "&New", "new", "New Quillet file")),
      openAction(button(owner, "&Open...", "open", "Open file(s)")),
      closeAction(command(owner, "&Close")),
      loadFileAction(command(owner, "&Load File...")),
      importAction(command(owner, "&Import...")),
      exportAction(command(owner, "Ex&port...")),
      saveAction(button(owner, "&Save", "save", "Save file")),
      saveAsAction(command(owner, "Save &As...")),
      recentFileActions{},
      exitAction(command(owner, "E&xit")),
      findAction(button(owner, "&Find...", "find", "Find string within document")),
      findNextAction(command(owner, "Find &Next...")),
      replaceAction(command(owner, "&Replace...")),
      cutAction(button(owner, "&Cut", "cut", "Cut selected text to clipboard")),
      copyAction(button(owner, "C&opy", "copy", "Copy selected text to clipboard")),
      pasteAction(button(owner, "&Paste", "paste", "Paste text from clipboard")),
      undoAction(command(owner, "&Undo")),
      removeLineFeedsAction(command(owner, "Remove &Line Feed From Selection")),
      newBookmarkAction(button(owner, "&New...", "bookmark", "Add new bookmark at cursor")),
      bookmarkFromSelectionAction(command(owner, "&Make Selection Bookmark")),
      setBookmarkAction(command(owner, "&Set to Cursor Position")),
      deleteBookmarkAction(command(owner, "&Delete")),
      bookmarksFromHeadingsAction(command(owner, "From &Headings...")),
      newLinkAction(button(owner, "&New...", "link", "Add new link using highlighted text")),
      updateLinkAction(command(owner, "&Update...")),
      deleteLinkAction(command(owner, "&Delete")),
      insertContentsAction(command(owner, "Insert &Table of Contents")),
      checkLinksAction(command(owner, "&Check Links...")),
      helpContentsAction(button(owner, "&Contents", "help", "Help")),
      aboutAction(command(owner, "&About")) {
    windowKey(newAction, QKeySequence(Qt::CTRL | Qt::Key_N));
    windowKey(openAction, QKeySequence(Qt::CTRL | Qt::Key_O));
    windowKey(saveAction, QKeySequence(Qt::CTRL | Qt::Key_S));
    windowKey(findAction, QKeySequence(Qt::CTRL | Qt::Key_F));
    windowKey(findNextAction, QKeySequence(Qt::Key_F3));
    windowKey(replaceAction, QKeySequence(Qt::CTRL | Qt::Key_H));
    shownKey(cutAction, QKeySequence(Qt::CTRL | Qt::Key_X));
    shownKey(copyAction, QKeySequence(Qt::CTRL | Qt::Key_C));
    shownKey(pasteAction, QKeySequence(Qt::CTRL | Qt::Key_V));
    shownKey(undoAction, QKeySequence(Qt::CTRL | Qt::Key_Z));
    for (QAction*& recent : recentFileActions) {
        recent = command(owner, "Recent File");
        recent->setVisible(false);
    }
}
