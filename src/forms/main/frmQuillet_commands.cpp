// The commands: each action's handler, the menus and the toolbar that show the actions, and
// the rules that enable them.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "service/cGlobError.h"
#include "service/cRuroRAR.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmAbout.h"
#include "forms/main/MainActions.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

void frmQuillet::connectActions() {
    const MainActions& a = *m_actions;
    const std::pair<QAction*, void (frmQuillet::*)()> handlers[] = {
        {a.newAction, &frmQuillet::newDocument},
        {a.openAction, &frmQuillet::open},
        {a.closeAction, &frmQuillet::closeDocument},
        {a.saveAction, &frmQuillet::save},
        {a.saveAsAction, &frmQuillet::saveAs},
        {a.exitAction, &frmQuillet::exitProgram},
        {a.findAction, &frmQuillet::find},
        {a.findNextAction, &frmQuillet::findNext},
        {a.replaceAction, &frmQuillet::replace},
        {a.cutAction, &frmQuillet::cut},
        {a.copyAction, &frmQuillet::copy},
        {a.pasteAction, &frmQuillet::paste},
        {a.undoAction, &frmQuillet::undo},
        {a.removeLineFeedsAction, &frmQuillet::removeLineFeeds},
        {a.newBookmarkAction, &frmQuillet::newBookmark},
        {a.bookmarkFromSelectionAction, &frmQuillet::bookmarkFromSelection},
        {a.setBookmarkAction, &frmQuillet::setBookmarkToCursor},
        {a.deleteBookmarkAction, &frmQuillet::deleteBookmark},
        {a.newLinkAction, &frmQuillet::newLink},
        {a.updateLinkAction, &frmQuillet::updateLink},
        {a.deleteLinkAction, &frmQuillet::deleteLink},
        {a.importAction, &frmQuillet::importBook},
        {a.exportAction, &frmQuillet::exportBook},
        {a.bookmarksFromHeadingsAction, &frmQuillet::bookmarksFromHeadings},
        {a.insertContentsAction, &frmQuillet::insertTableOfContents},
        {a.checkLinksAction, &frmQuillet::checkLinks},
        {a.helpContentsAction, &frmQuillet::showHelpContents},
        {a.aboutAction, &frmQuillet::showAbout},
    };
    // The file commands store an open in-place edit first, whichever way they are run.
    for (QAction* action : {a.newAction, a.openAction, a.closeAction, a.saveAction, a.saveAsAction})
        connect(action, &QAction::triggered, this, &frmQuillet::commitInPlaceEdits);
    for (const auto& [action, handler] : handlers) connect(action, &QAction::triggered, this, handler);
    connect(a.loadFileAction, &QAction::triggered, this, [this] { loadFile(); });
    for (QAction* recent : a.recentFileActions)
        connect(recent, &QAction::triggered, this, [this, recent] { openRecentFile(recent->data().toString()); });
}

// A button stores an open in-place edit as it goes down, before its command runs; a menu
// entry of the Edit, Bookmark or Link menu leaves the edit open, so that Cut, Copy, Paste
// and Undo act on the box being edited.
void frmQuillet::setupToolbar() {
    const MainActions& a = *m_actions;
    tlbTools->setIconSize(QSize(16, 16));
    tlbTools->setMovable(false);
    const QList<QList<QAction*>> groups = {
        {a.newAction, a.openAction, a.saveAction},
        {a.newBookmarkAction, a.newLinkAction},
        {a.cutAction, a.copyAction, a.pasteAction},
        {a.findAction},
        {a.helpContentsAction},
    };
    for (const QList<QAction*>& group : groups) {
        if (group != groups.first()) tlbTools->addSeparator();
        for (QAction* action : group) {
            tlbTools->addAction(action);
            auto* button = qobject_cast<QToolButton*>(tlbTools->widgetForAction(action));
            connect(button, &QToolButton::pressed, this, &frmQuillet::commitInPlaceEdits);
        }
    }
}

void frmQuillet::setupMenus() {
    const MainActions& a = *m_actions;
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->addActions({a.newAction, a.openAction});
    fileMenu->addSeparator();
    fileMenu->addAction(a.closeAction);
    fileMenu->addSeparator();
    fileMenu->addActions({a.loadFileAction, a.importAction, a.exportAction});
    fileMenu->addSeparator();
    fileMenu->addActions({a.saveAction, a.saveAsAction});
    fileMenu->addSeparator();
    for (QAction* recent : a.recentFileActions) fileMenu->addAction(recent);
    fileMenu->addSeparator();
    fileMenu->addAction(a.exitAction);

    editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->addActions({a.findAction, a.findNextAction});
    editMenu->addSeparator();
    editMenu->addAction(a.replaceAction);
    editMenu->addSeparator();
    editMenu->addActions({a.cutAction, a.copyAction, a.pasteAction, a.undoAction});
    editMenu->addSeparator();
    editMenu->addAction(a.removeLineFeedsAction);

    bookmarkMenu = menuBar()->addMenu(QStringLiteral("&Bookmark"));
    bookmarkMenu->addActions({a.newBookmarkAction, a.bookmarkFromSelectionAction});
    bookmarkMenu->addSeparator();
    bookmarkMenu->addActions({a.setBookmarkAction, a.deleteBookmarkAction});
    bookmarkMenu->addSeparator();
    bookmarkMenu->addAction(a.bookmarksFromHeadingsAction);

    linkMenu = menuBar()->addMenu(QStringLiteral("&Link"));
    linkMenu->addActions({a.newLinkAction, a.updateLinkAction, a.deleteLinkAction});
    linkMenu->addSeparator();
    linkMenu->addActions({a.insertContentsAction, a.checkLinksAction});

    helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->addAction(a.helpContentsAction);
    helpMenu->addSeparator();
    helpMenu->addAction(a.aboutAction);
}

// The editor's menu names its entries for the editor: where its caption differs from the
// menu bar's, the entry runs the menu bar's action.
void frmQuillet::setupPopupMenus() {
    const MainActions& a = *m_actions;
    documentsMenu = new QMenu(QStringLiteral("PopFile"), this);
    documentsMenu->addActions({a.newAction, a.openAction});
    documentsMenu->addSeparator();
    documentsMenu->addActions({a.saveAction, a.saveAsAction});
    documentsMenu->addSeparator();
    documentsMenu->addAction(a.closeAction);

    textMenu = new QMenu(QStringLiteral("TextPop"), this);
    const auto runs = [this](const char* caption, QAction* command) {
        QAction* entry = textMenu->addAction(QString::fromLatin1(caption));
        connect(entry, &QAction::triggered, command, &QAction::trigger);
    };
    runs("New &Bookmark", a.newBookmarkAction);
    textMenu->addAction(a.bookmarkFromSelectionAction);
    textMenu->addSeparator();
    runs("New &Link", a.newLinkAction);
    textMenu->addSeparator();
    textMenu->addActions({a.cutAction, a.copyAction, a.pasteAction});
    textMenu->addSeparator();
    runs("&Remove Line Feed From Selection", a.removeLineFeedsAction);
}

void frmQuillet::connectSignals() {
    connectActions();
    // Opening the File menu or the documents' menu stores an open in-place edit, so that the
    // commands there see the name being typed.
    for (QMenu* menu : {fileMenu, documentsMenu}) connect(menu, &QMenu::aboutToShow, this, &frmQuillet::commitInPlaceEdits);
    for (QMenu* menu : {fileMenu, editMenu, bookmarkMenu, linkMenu, documentsMenu})
        connect(menu, &QMenu::aboutToShow, this, &frmQuillet::updateActions);
    connect(textMenu, &QMenu::aboutToShow, this, [this] {
        m_textMenuOpen = true;
        updateActions();
    });
    // Queued: the menu hides before the chosen entry's action runs, which must still be
    // enabled then.
    connect(
        textMenu, &QMenu::aboutToHide, this,
        [this] {
            m_textMenuOpen = false;
            updateActions();
        },
        Qt::QueuedConnection);
    connect(txtDoc, &QPlainTextEdit::selectionChanged, this, &frmQuillet::updateActions);
    for (Grid* pane : {grdBookmarks, grdLinks}) connect(pane, &Grid::cellEnter, this, &frmQuillet::updateActions);
    connectWorkspaceSignals();
    connectBookmarkSignals();
    connectLinkSignals();
    connectTextSignals();
    acceptFileDrops();
}

bool frmQuillet::documentSelected() const { return grdFiles->Row() >= 1; }

// New, Open, Load File, the recent files, Exit and the Help entries are always enabled.
void frmQuillet::updateActions() {
    const MainActions& a = *m_actions;
    const bool document = documentSelected();
    // The editor's menu greys none of its entries: it opens only over a document's text,
    // and Make Selection Bookmark with nothing selected adds no bookmark.
    const bool inTextMenu = m_textMenuOpen;
    for (QAction* action : {a.closeAction, a.saveAction, a.saveAsAction, a.findAction, a.findNextAction,
                            a.replaceAction, a.undoAction, a.exportAction, a.bookmarksFromHeadingsAction,
                            a.insertContentsAction})
        action->setEnabled(document);
    // The check reads the documents' files: one at least must have one.
    a.checkLinksAction->setEnabled(anyDocumentHasFile());
    for (QAction* action : {a.cutAction, a.copyAction, a.pasteAction, a.removeLineFeedsAction, a.newBookmarkAction,
                            a.newLinkAction})
        action->setEnabled(document || inTextMenu);
    a.bookmarkFromSelectionAction->setEnabled(txtDoc->selLength() > 0 || inTextMenu);
    const bool bookmarkCurrent = grdBookmarks->Row() >= 1;
    a.setBookmarkAction->setEnabled(bookmarkCurrent);
    a.deleteBookmarkAction->setEnabled(bookmarkCurrent);
    const bool linkCurrent = grdLinks->Row() >= 1;
    a.updateLinkAction->setEnabled(linkCurrent);
    a.deleteLinkAction->setEnabled(linkCurrent);
}

void frmQuillet::commitInPlaceEdits() {
    CommitBookmarkEdit();
    CommitDocEdit();
}

void frmQuillet::showHelpContents() { Prompts::get().showHelp(this, m_helpFile); }

void frmQuillet::showAbout() {
    frmAbout about(this);
    Prompts::get().showModal(&about);
}

cGlobError& frmQuillet::globError() {
    if (!m_globError) m_globError = std::make_unique<cGlobError>(this);
    return *m_globError;
}

cRuroRAR& frmQuillet::ruroRAR() {
    if (!m_ruroRAR) m_ruroRAR = std::make_unique<cRuroRAR>(this);
    return *m_ruroRAR;
}
