#pragma once
// Keys, mouse clicks, input-method events and drops sent straight to a widget, as the
// widget receives them from the window system; no focus needed.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QWidget>

inline void sendKey(QWidget* target, int key, const QString& text = {},
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

inline void sendClick(QWidget* target, Qt::MouseButton button, QPoint pos) {
    const QPointF local(pos), global(target->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Chooses entry `index` of a combo box as the user does: the list opened, the entry
// highlighted, Enter. The box reports the choice (activated) even of the entry it shows.
inline void chooseEntry(QComboBox& box, int index) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    list->setCurrentIndex(box.model()->index(index, box.modelColumn()));
    sendKey(list, Qt::Key_Return);
}

// Sends an input method's event: a preedit shown (or cancelled, when empty), or a commit.
inline void sendInputMethod(QWidget& target, const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {});
    if (!commit.isEmpty()) event.setCommitString(commit);
    QApplication::sendEvent(&target, &event);
}

// Drops `text` from another program before `position`.
inline void dropAt(QPlainTextEdit& editor, int position, const QString& text) {
    QTextCursor at(editor.document());
    at.setPosition(position);
    const QPointF point = editor.cursorRect(at).center();
    QMimeData data;
    data.setText(text);
    // Qt delivers the drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
}

// Drops the editor's selection before `position` as a drag from the editor itself does,
// with `action` (a move, or with Ctrl held a copy): its data is what the editor makes of
// its selection, which Copy makes too. The offscreen platform runs no real drag.
inline void dropSelectionAt(QPlainTextEdit& editor, int position, Qt::DropAction action) {
    QCoreApplication::processEvents();  // the selection shown
    editor.QPlainTextEdit::copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QTextCursor at(editor.document());
    at.setPosition(position);
    const QPointF point = editor.cursorRect(at).center();
    const Qt::KeyboardModifiers modifiers = action == Qt::CopyAction ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    enter.setDropAction(action);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    drop.setDropAction(action);
    QApplication::sendEvent(editor.viewport(), &drop);
}
