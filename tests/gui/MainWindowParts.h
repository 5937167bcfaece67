#pragma once
// The parts of the main window that a test reaches as the user does: the in-place editors
// once a click opened them, the menus of the menu bar, the toolbar's buttons, and the
// context menus that a right click opens.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ScriptedPrompts.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

// The box that edits a bookmark's caption in place, and the one that edits a document's name.
inline QLineEdit* captionEditor(const frmQuillet& w) { return w.findChild<QLineEdit*>("captionEditor"); }
inline QLineEdit* documentNameEditor(const frmQuillet& w) { return w.findChild<QLineEdit*>("documentNameEditor"); }
// The blank panel that covers the editor while a command scrolls it.
inline QWidget* editorCover(const frmQuillet& w) { return w.findChild<QWidget*>("editorCover"); }

// The menu of the menu bar with `title` ("&File", "&Edit", ...).
inline QMenu* menuBarMenu(const frmQuillet& w, const QString& title) {
    for (QAction* entry : w.menuBar()->actions())
        if (entry->text() == title) return entry->menu();
    return nullptr;
}

// The toolbar button that shows `action`.
inline QToolButton* toolbarButton(const frmQuillet& w, QAction* action) {
    return qobject_cast<QToolButton*>(w.findChild<QToolBar*>()->widgetForAction(action));
}

// Runs `menu`'s opening as showing it does, and closes it again.
inline void openAndClose(QMenu* menu) {
    menu->popup(QPoint(0, 0));
    QTest::qWait(0);
    menu->close();
    QCoreApplication::processEvents();
}

// The context menu that a right press at `pos` of `widget` opens; it stays open.
inline QMenu* contextMenuAt(QWidget* widget, QPoint pos) {
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entry of `menu` with `caption`.
inline QAction* entryCaptioned(const QMenu* menu, const QString& caption) {
    for (QAction* entry : menu->actions())
        if (entry->text() == caption) return entry;
    return nullptr;
}

// The context menu with `title`: "PopFile" of the documents list, "TextPop" of the editor.
inline QMenu* contextMenuTitled(const frmQuillet& w, const QString& title) {
    for (QMenu* menu : w.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (menu->title() == title) return menu;
    return nullptr;
}

// No command is still reading or writing the shown document: an edit moves its marks.
// Leaves a bookmark "Moved" in the document, changed. The text must hold two characters.
inline void expectEditsMoveMarks(frmQuillet& w, ScriptedPrompts& prompts) {
    RichEditor* text = w.editor();
    text->setSelStart(1);
    prompts.expect(ScriptedPrompts::Input).giving("Moved");
    w.actions().newBookmarkAction->trigger();
    text->setSelStart(0);
    text->setSelAnsiText("xy");
    bool moved = false;
    for (const pdb::Bookmark& b : w.marks().bookmarks()) moved |= b.caption == "Moved" && b.position == 3;
    EXPECT_TRUE(moved) << "the edit moved the bookmark at its place";
    EXPECT_TRUE(w.documentChanged());
}
