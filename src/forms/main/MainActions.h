#pragma once
// The commands of the main window, one QAction each. The menu bar, the toolbar, the context
// menus and the keys all show and run these same actions; the window connects each to its
// handler and sets whether it is enabled (frmQuillet::updateActions).

#include <array>

class QAction;
class QObject;

struct MainActions {
    // Creates the actions, with their captions, keys, toolbar pictures and tooltips, as
    // children of `owner`.
    explicit MainActions(QObject* owner);

    // File
    QAction* newAction;
    QAction* openAction;
    QAction* closeAction;
    QAction* loadFileAction;
    QAction* importAction;
    QAction* exportAction;
    QAction* saveAction;
    QAction* saveAsAction;
    std::array<QAction*, 6> recentFileActions;  // hidden until a recent file fills them
    QAction* exitAction;
    // Edit
    QAction* findAction;
    QAction* findNextAction;
    QAction* replaceAction;
    QAction* cutAction;
    QAction* copyAction;
    QAction* pasteAction;
    QAction* undoAction;
    QAction* removeLineFeedsAction;
    // Bookmark
    QAction* newBookmarkAction;
    QAction* bookmarkFromSelectionAction;
    QAction* setBookmarkAction;
    QAction* deleteBookmarkAction;
    QAction* bookmarksFromHeadingsAction;
    // Link
    QAction* newLinkAction;
    QAction* updateLinkAction;
    QAction* deleteLinkAction;
    QAction* insertContentsAction;
    QAction* checkLinksAction;
    // Help
    QAction* helpContentsAction;
    QAction* aboutAction;
};
