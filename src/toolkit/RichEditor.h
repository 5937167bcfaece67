#pragma once
// The document editor on QPlainTextEdit. Its text is the stored Windows-1252 bytes and
// every position is a byte index of them (see AnsiText.h): the editor shows one mark
// character for each "\r", so that every byte, CR, LF, NUL and the bytes 1252 leaves
// undefined included, is exactly one editor position. Read and write the text only
// through ansiText / setAnsiText / selAnsiText / setSelAnsiText; toPlainText() and
// insertPlainText() do not keep the bytes. Pasted and dropped text comes in as the user
// sees it, every line break a "\n" (see externalToEditorText); text copied or dragged out
// is real "\r\n" / "\r" text.
//
// Selections made through this class (setSelStart, setSelLength, find, setSelAnsiText)
// take effect at once for this class, but are shown in the widget, and scrolled into
// view, only when control returns to the event loop, or before a key, a context menu, a
// drop, cut, copy or paste acts on them: scrolling lays out the text around each
// position, which would make loops over thousands of positions slow. A selection the
// widget takes itself (a click, undo, selectAll) replaces one not yet shown.
// QPlainTextEdit::textCursor() lags behind until then; read the selection through
// selStart / selLength / selAnsiText.
//
// Coloured ranges are plain positions kept beside the document and painted by a
// highlighter, so colouring never enters the undo stack, never marks the text modified
// and never raises textEdited. Between two setColouredRanges the painted ranges only keep
// their place as the text around them moves; an owner whose ranges derive from its own
// data hands them over again after each change of the text.
//
// Long lines are kept in blocks of their own in the editor's document (SoftBreaks.h): the
// breaks between them stand for no byte of the text, so every position this class takes or
// gives, and every change it reports, counts the text's bytes, the breaks left out. A
// QTextCursor on document() counts them.
//
// setAnsiText puts the text into a new QTextDocument: document() changes, and with the
// old document go its undo history and any QTextCursor on it. Connect to the editor's
// signals, not to the document's.

#include <QColor>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <vector>

#include "core/text_change.h"
#include "toolkit/GapBuffer.h"
#include "toolkit/SoftBreaks.h"
#include "toolkit/TextRange.h"

class ColourHighlighter;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
struct TextHunk;

class RichEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichEditor(QWidget* parent = nullptr);
    ~RichEditor() override;

    // Replaces the whole text, in a new document; clears the colours, the undo history and
    // the modified flag. Raises textEdited once, as (0, old length, new length), unless the
    // text stays the same.
    void setAnsiText(const std::string& bytes);
    std::string ansiText() const;
    int textLength() const;
    // The text position of a position of document(), as a QTextCursor counts it.
    int textPosition(int documentPosition) const { return m_softBreaks.toText(documentPosition); }
    // The longest run of characters without a line break that setAnsiText keeps in one
    // block; SoftBreaks::kRunLength but in tests.
    void setRunLength(int characters) { m_runLength = characters; }

    int selStart() const;
    void setSelStart(int position);  // collapses the selection there
    int selLength() const;
    void setSelLength(int length);   // extends from selStart
    std::string selAnsiText() const;
    // The bytes of [start, start + length), clamped to the text.
    std::string ansiTextAt(int start, int length) const;
    // Replaces the selection with `bytes`, as typing would (one undo step); the caret then
    // stands after them with nothing selected.
    void setSelAnsiText(const std::string& bytes);

    // Shows the characters of `ranges` in `colour` and every other character in the
    // palette's text colour. The ranges may come in any order and overlap; their parts
    // outside the text are ignored. Repaints only the blocks whose colouring changes.
    void setColouredRanges(std::vector<TextRange> ranges, const QColor& colour);
    // The colour the character at `position` is shown in: the ranges' colour, or the
    // palette's text colour.
    QColor colourAt(int position) const;

    // The undo steps the document holds: what historyStepped reports, and what a change
    // reported by textEdited or textReplaced counts as its step once it is made. Changes
    // that Qt merges into one step (typing) share the count.
    int undoSteps() const;
    // True while an undo or redo changes the text, so inside the textEdited it raises.
    bool steppingHistory() const { return m_steppingHistory; }

    // Finds `what` starting at or after `start` and ending at or before `end`; selects the
    // hit and returns its position, or returns -1 and leaves the selection alone.
    // start -1: from 0; end -1: to the end of the text; both -1: within the selection
    // when there is one, else in the whole text. Whole words: the characters either side
    // of the hit are no letter or digit. Without matchCase, letter case is ignored.
    // An empty `what` is never found.
    int find(const std::string& what, int start = -1, int end = -1, bool wholeWord = false,
             bool matchCase = false);

public slots:
    // QPlainTextEdit's (which they hide), acting on the selection as this class sees it.
    void cut();
    void copy();
    void paste();
    // Also taken by the undo and redo keys (Ctrl+Y redoes too).
    void undo();
    void redo();

signals:
    // The text changed at `position`: `removed` characters went, `added` came (byte
    // counts). Raised for every change of a character, inside the call that made it, with
    // selStart() already the caret after the change; never when no character changed
    // (colouring, a format change, an input-method preedit shown or cancelled).
    // The range is the smallest that holds the change: the text before `position` and the
    // text after it + `removed` are what they were. So it is exact for typing, Enter,
    // Backspace, Delete, paste, a drop from elsewhere, typing over a selection,
    // setSelAnsiText, undo, redo and an input method's commit. Where Qt reports one wide
    // range for several edits (an edit block, a move by drag and drop, the undo of
    // either), it comes as one report per edit (TextDiff.h), in text order, each counted
    // in the text as the reports before it left it. Where repeated characters leave the
    // place open, "a" added to "aa" for instance, the change is placed as late as the
    // text allows; but a selection replaced, by typing, a key, paste or setSelAnsiText,
    // comes as it was made: the whole selection removed and the new text added, so that
    // its first characters count as replaced one for one. added - removed is always the
    // change of length. A Replace All raises textReplaced instead.
    // A handler must not change the text: Qt reports no change made during a report.
    void textEdited(int position, int removed, int added);
    // replaceAll changed the text: every occurrence of `change`, and nothing else.
    void textReplaced(const pdb::TextChange& change);
    // A drag moved the selection within the editor, as one undo step and reported by this
    // alone: the `length` characters at `from` were taken out and put in again at `to`,
    // counted in the text without them. A drag that copies, or a drop from elsewhere, is
    // an insertion reported by textEdited.
    void textMoved(int from, int length, int to);
    // The selection, the characters [from, from + length), is about to be cut: raised
    // before the textEdited of their removal.
    void cutting(int from, int length);
    // What the latest cut took out went in again at `at`, the same characters, reported
    // by this alone: the first paste after the cut, of what it put on the clipboard, with
    // nothing selected and no other change of the text since the cut. Any other paste is
    // an insertion reported by textEdited.
    void cutTextPasted(int at, int length);
    // Text typed, pasted or dropped held `count` characters that a document cannot hold;
    // each went in as one '?', raised once the text is in.
    void charactersReplaced(int count);
    // An undo or redo has changed the text, each of its changes raised by textEdited
    // with steppingHistory() true; the document now holds `undoSteps` steps.
    void historyStepped(int undoSteps);
    // A left click placed the caret, with nothing selected: raised on the button's release,
    // after the widget handled it, so selStart() is the caret. Not raised when the press and
    // release selected text (a drag, a double click).
    void clicked();
    // The context menu was asked for, by the right button going down or by the menu key;
    // QPlainTextEdit's own menu is not shown. `globalPos` is where to show one.
    void contextMenuRequested(const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void doSetTextCursor(const QTextCursor& cursor) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    struct Span {
        int start, end;
    };
    // The selection as this class sees it: the one not yet shown, else the widget's.
    Span selection() const;
    // Makes [start, end) the selection, to be shown in the widget later.
    void select(Span span);
    void showPendingSelection();
    void replaceSelection(const QString& editorText);
    // Replaces the selection by text from outside the document (see externalToEditorText).
    void enterText(const QString& text);
    void markSoftBreaks();
    bool handledBeside(const QKeyEvent& key);
    // The text without its soft breaks, in the editor's raw form.
    QString plainText() const;
    int editorLength() const;
    // The editor's span of the text's [start, end).
    Span editorSpan(int start, int end) const;
    // The bytes of the editor's [from, to).
    std::string editorBytes(int from, int to) const;
    void stepHistory(bool back);
    // Takes the characters of `span` out and puts them in again before the editor
    // position `at` of the text as it is, in one undo step; reported by textMoved.
    void moveText(Span span, int at);
    // An input method's event, over the selection it is composing over: while it composes,
    // the selection stays in the text and the composition stands before it; the commit
    // replaces it, and a cancel leaves it selected. False when the event is left to Qt.
    bool composeOverSelection(QInputMethodEvent& input);
    void showComposedOver();
    void takeAwayComposition();
    // What the data made of a selection of this editor holds to tell that it came from it.
    QByteArray sourceTag() const;
    // The change of [start, oldEnd) into `after` as the replacement of the selection
    // being replaced, when it is that; nothing otherwise.
    std::optional<TextHunk> selectionReplaced(int start, int oldEnd, const QString& after) const;
    // Gives the widget a new document in the old one's place, holding `text` (in the form
    // setPlainText takes) when one is given, painted by the highlighter and reporting its
    // changes from then on.
    void useNewDocument(const QString* text = nullptr);
    void documentChanged(int position, int removed, int added);
    // Narrows a change Qt reported as [position, position + removed) becoming
    // [position, position + added) to the characters that changed, and raises textEdited.
    void reportChange(int position, int removed, int added);

    ColourHighlighter* m_highlighter;
    GapBuffer m_shadow;  // the document's raw text as of the last report
    SoftBreaks m_softBreaks;
    bool m_softBreaksPlaced = false;  // the text was given soft breaks: a change may bring some back
    int m_runLength = SoftBreaks::kRunLength;
    std::optional<Span> m_pending;
    bool m_leftPressed = false;  // a left press in the text, not yet released
    bool m_showQueued = false;
    bool m_editing = false;
    bool m_steppingHistory = false;
    bool m_reportedApart = false;  // a change raises a signal of its own, not textEdited
    std::optional<Span> m_replacedSelection;  // the selection an input or command is replacing
    std::optional<Span> m_composedOver;       // the selection an input method composes over
    // The latest cut, while a paste may still put its characters back.
    std::optional<std::string> m_cut;
    bool m_cutting = false;
    bool m_pasting = false;

public:
    // Puts the caret at `position` (clamped to the text) with nothing selected, at once,
    // and scrolls the line holding it to the top of the view; when too little text follows
    // for that, the view shows the end of the text.
    void showPositionAtTop(int position);
    // Replaces by `with` every occurrence of `what` that find would reach going from the
    // start of the text and on from behind each replacement (see occurrencesToReplace),
    // all in one edit block: one undo step, reported by textReplaced alone. The caret then
    // stands after the last replacement.
    // Returns what was replaced, which textReplaced reports; with no occurrence nothing
    // changes.
    pdb::TextChange replaceAll(const std::string& what, const std::string& with, bool wholeWord, bool matchCase);
};
