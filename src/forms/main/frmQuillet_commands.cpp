// The toolbar, the menus, their enabling rules, and where each command is dispatched.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "service/cGlobError.h"
#include "service/cRuroRAR.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmAbout.h"
#include "forms/main/ToolbarIcons.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"

namespace {

struct ButtonSpec {
    const char* key;
    const char* tooltip;
    bool enabledWithoutDocument;
    bool separatorBefore;
};

constexpr ButtonSpec kButtons[] = {
    {"new", "New Quillet file", true, false},
    {"open", "Open file(s)", true, false},
    {"save", "Save file", false, false},
    {"bookmark", "Add new bookmark at cursor", false, true},
    {"link", "Add new link using highlighted text", false, false},
    {"cut", "Cut selected text to clipboard", false, true},
    {"copy", "Copy selected text to clipboard", false, false},
    {"paste", "Paste text from clipboard", false, false},
    {"find", "Find string within document", false, true},
    {"help", "Help", true, true},
};

// Adds an entry to `menu` whose trigger runs `handler` on `window`.
template <class Handler>
QAction* entry(QMenu* menu, const QString& caption, frmQuillet* window, Handler handler) {
    QAction* action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, window, handler);
    return action;
}

}  // namespace

void frmQuillet::setupToolbar() {
    tlbTools->setIconSize(QSize(16, 16));
    tlbTools->setMovable(false);
    for (const ButtonSpec& spec : kButtons) {
        if (spec.separatorBefore) tlbTools->addSeparator();
        const QString key = QLatin1String(spec.key);
        QAction* button = tlbTools->addAction(toolbarIcon(key), QString());
        button->setToolTip(QLatin1String(spec.tooltip));
        button->setData(key);
        button->setObjectName(key);
        m_buttons.insert(key, button);
    }
}

QAction* frmQuillet::toolbarButton(const QString& key) const { return m_buttons.value(key); }

void frmQuillet::setupMenus() {
    setupFileMenu();
    setupEditMenu();
    setupBookmarkMenu();
    setupLinkMenu();
    setupHelpMenu();
    setupPopupMenus();
}

void frmQuillet::setupFileMenu() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    // Ctrl+N, Ctrl+O and Ctrl+S are keys of the window (connectFileKeys), shown here after a
    // tab as the Edit menu shows its keys.
    mnuFileNew = entry(mnuFile, "&New\tCtrl+N", this, &frmQuillet::mnuFileNew_Click);
    mnuFileOpen = entry(mnuFile, "&Open...\tCtrl+O", this, &frmQuillet::mnuFileOpen_Click);
    mnuFile->addSeparator();
    mnuFileClose = entry(mnuFile, "&Close", this, &frmQuillet::mnuFileClose_Click);
    mnuFile->addSeparator();
    mnuFileLoad = entry(mnuFile, "&Load File...", this, [this] { mnuFileLoad_Click(); });
    mnuFile->addSeparator();
    mnuFileSave[0] = entry(mnuFile, "&Save\tCtrl+S", this, [this] { mnuFileSave_Click(0); });
    mnuFileSave[1] = entry(mnuFile, "Save &As...", this, [this] { mnuFileSave_Click(1); });
    mnuFile->addSeparator();
    for (int k = 0; k < 6; ++k) {
        mnuFileRecent[k] = entry(mnuFile, "Recent File", this, [this, k] { mnuFileRecent_Click(k); });
        mnuFileRecent[k]->setVisible(false);
    }
    mnuFile->addSeparator();
    mnuFileExit = entry(mnuFile, "E&xit", this, &frmQuillet::mnuFileExit_Click);
}

void frmQuillet::setupEditMenu() {
    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The key names follow a tab in the captions, so the menu shows them in its key column,
    // but they are no shortcuts of the menu. Ctrl+F, F3 and Ctrl+H are keys of the window
    // (connectEditingSignals) that work whenever a document is selected, whatever the menu's
    // last opening enabled; Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Z reach the focused control.
    mnuEditFind = entry(mnuEdit, "&Find...\tCtrl+F", this, &frmQuillet::mnuEditFind_Click);
    mnuEditFindNext = entry(mnuEdit, "Find &Next...\tF3", this, &frmQuillet::mnuEditFindNext_Click);
    mnuEdit->addSeparator();
    mnuEditReplace = entry(mnuEdit, "&Replace...\tCtrl+H", this, &frmQuillet::mnuEditReplace_Click);
    mnuEdit->addSeparator();
    mnuEditCut = entry(mnuEdit, "&Cut\tCtrl+X", this, &frmQuillet::mnuEditCut_Click);
    mnuEditCopy = entry(mnuEdit, "C&opy\tCtrl+C", this, &frmQuillet::mnuEditCopy_Click);
    mnuEditPaste = entry(mnuEdit, "&Paste\tCtrl+V", this, &frmQuillet::mnuEditPaste_Click);
    mnuEditUndo = entry(mnuEdit, "&Undo\tCtrl+Z", this, &frmQuillet::mnuEditUndo_Click);
    mnuEdit->addSeparator();
    mnuEditRemove = entry(mnuEdit, "Remove &Line Feed From Selection", this, &frmQuillet::mnuEditRemove_Click);
}

void frmQuillet::setupBookmarkMenu() {
    mnuBookmark = menuBar()->addMenu(QStringLiteral("&Bookmark"));
    mnuBookmarkNew = entry(mnuBookmark, "&New...", this, &frmQuillet::mnuBookmarkNew_Click);
    mnuBookmarkSelNew = entry(mnuBookmark, "&Make Selection Bookmark", this, &frmQuillet::mnuBookmarkSelNew_Click);
    mnuBookmark->addSeparator();
    mnuBookmarkSet = entry(mnuBookmark, "&Set to Cursor Position", this, &frmQuillet::mnuBookmarkSet_Click);
    mnuBookmarkDelete = entry(mnuBookmark, "&Delete", this, &frmQuillet::mnuBookmarkDelete_Click);
}

void frmQuillet::setupLinkMenu() {
    mnuLink = menuBar()->addMenu(QStringLiteral("&Link"));
    mnuLinkNew = entry(mnuLink, "&New...", this, &frmQuillet::mnuLinkNew_Click);
    mnuLinkUpdate = entry(mnuLink, "&Update...", this, &frmQuillet::mnuLinkUpdate_Click);
    mnuLinkDelete = entry(mnuLink, "&Delete", this, &frmQuillet::mnuLinkDelete_Click);
}

void frmQuillet::setupHelpMenu() {
    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpContents = entry(mnuHelp, "&Contents", this, &frmQuillet::mnuHelpContents_Click);
    mnuHelp->addSeparator();
    mnuHelpAbout = entry(mnuHelp, "&About", this, &frmQuillet::mnuHelpAbout_Click);
}

void frmQuillet::setupPopupMenus() {
    mnuPopFileTop = new QMenu(QStringLiteral("PopFile"), this);
    const char* fileCaptions[7] = {"&New", "&Open...", "-", "&Save", "Save &As...", "-", "&Close"};
    for (int i = 0; i < 7; ++i) {
        mnuPopFile[i] = QLatin1String(fileCaptions[i]) == QLatin1String("-")
                            ? mnuPopFileTop->addSeparator()
                            : entry(mnuPopFileTop, fileCaptions[i], this, [this, i] { mnuPopFile_Click(i); });
    }
    mnuTextPopup = new QMenu(QStringLiteral("TextPop"), this);
    const char* textCaptions[10] = {"New &Bookmark", "&Make Selection Bookmark", "-", "New &Link", "-",
                                    "&Cut", "C&opy", "&Paste", "-", "&Remove Line Feed From Selection"};
    for (int i = 0; i < 10; ++i) {
        mnuTextPop[i] = QLatin1String(textCaptions[i]) == QLatin1String("-")
                            ? mnuTextPopup->addSeparator()
                            : entry(mnuTextPopup, textCaptions[i], this, [this, i] { mnuTextPop_Click(i); });
    }
}

void frmQuillet::connectSignals() {
    connect(tlbTools, &QToolBar::actionTriggered, this,
            [this](QAction* button) { tlbTools_ButtonClick(button->data().toString()); });
    connect(mnuFile, &QMenu::aboutToShow, this, &frmQuillet::mnuFile_Click);
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmQuillet::mnuEdit_Click);
    connect(mnuPopFileTop, &QMenu::aboutToShow, this, &frmQuillet::mnuPopFileTop_Click);
    connectWorkspaceSignals();
    connectBookmarkSignals();
    connectLinkSignals();
    connectTextSignals();
    connectEditingSignals();
    connectFileKeys();
    acceptFileDrops();
}

// Each key runs its toolbar button's command, in-place edits committed first, while the
// button is enabled.
void frmQuillet::connectFileKeys() {
    const std::pair<QKeySequence, const char*> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), "new"},
        {QKeySequence(Qt::CTRL | Qt::Key_O), "open"},
        {QKeySequence(Qt::CTRL | Qt::Key_S), "save"},
    };
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, button = QString::fromLatin1(button)] {
            if (toolbarButton(button)->isEnabled()) tlbTools_ButtonClick(button);
        });
    }
}

bool frmQuillet::documentSelected() const { return grdFiles->Row() >= 1; }

void frmQuillet::EnableToolbar() {
    const bool selected = documentSelected();
    for (const ButtonSpec& spec : kButtons)
        m_buttons.value(QLatin1String(spec.key))->setEnabled(selected || spec.enabledWithoutDocument);
}

void frmQuillet::tlbTools_ButtonClick(const QString& key) {
    CommitBookmarkEdit();
    CommitDocEdit();
    if (key == "new") mnuFileNew_Click();
    else if (key == "open") mnuFileOpen_Click();
    else if (key == "save") mnuFileSave_Click(0);
    else if (key == "bookmark") mnuBookmarkNew_Click();
    else if (key == "link") mnuLinkNew_Click();
    else if (key == "cut") mnuEditCut_Click();
    else if (key == "copy") mnuEditCopy_Click();
    else if (key == "paste") mnuEditPaste_Click();
    else if (key == "find") mnuEditFind_Click();
    else if (key == "help") mnuHelpContents_Click();
}

void frmQuillet::mnuFile_Click() {
    CommitBookmarkEdit();
    CommitDocEdit();
    const bool selected = documentSelected();
    for (QAction* action : {mnuFileSave[0], mnuFileSave[1], mnuFileClose}) action->setEnabled(selected);
}

void frmQuillet::mnuEdit_Click() {
    const bool selected = documentSelected();
    for (QAction* action : {mnuEditFind, mnuEditFindNext, mnuEditReplace, mnuEditCut, mnuEditCopy, mnuEditPaste,
                            mnuEditUndo, mnuEditRemove})
        action->setEnabled(selected);
}

void frmQuillet::mnuPopFileTop_Click() {
    CommitBookmarkEdit();
    CommitDocEdit();
    const bool selected = documentSelected();
    for (int i : {3, 4, 6}) mnuPopFile[i]->setEnabled(selected);
}

void frmQuillet::mnuPopFile_Click(int Index) {
    switch (Index) {
    case 0: mnuFileNew_Click(); break;
    case 1: mnuFileOpen_Click(); break;
    case 3: mnuFileSave_Click(0); break;
    case 4: mnuFileSave_Click(1); break;
    case 6: mnuFileClose_Click(); break;
    default: break;
    }
}

void frmQuillet::mnuTextPop_Click(int Index) {
    switch (Index) {
    case 0: mnuBookmarkNew_Click(); break;
    case 1: mnuBookmarkSelNew_Click(); break;
    case 3: mnuLinkNew_Click(); break;
    case 5: mnuEditCut_Click(); break;
    case 6: mnuEditCopy_Click(); break;
    case 7: mnuEditPaste_Click(); break;
    case 9: mnuEditRemove_Click(); break;
    default: break;
    }
}

void frmQuillet::mnuHelpContents_Click() { Prompts::get().showHelp(this, m_helpFile); }

void frmQuillet::mnuHelpAbout_Click() {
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
