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
// Coloured ranges are kept beside the document and painted by a highlighter, so colouring
// never enters the undo stack, never marks the text modified, never raises textEdited and
// never spreads to text typed at either end of a range. Ranges move with edits; deleting
// a range's text removes its colour, and undoing that deletion does not bring it back.
// Each range is a pair of QTextCursors, and Qt visits every cursor of the document on
// each edit: with 2,000 ranges an edit costs about 2 ms more.

#include <QColor>
#include <QPlainTextEdit>

#include <optional>
#include <string>

class ColourHighlighter;
struct Replacements;

class RichEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichEditor(QWidget* parent = nullptr);
    ~RichEditor() override;

    // Replaces the whole text; clears the colours, the undo history and the modified flag.
    // Raises textEdited once, as (0, old length, new length).
    void setAnsiText(const std::string& bytes);
    std::string ansiText() const;
    int textLength() const;

    int selStart() const;
    void setSelStart(int position);  // collapses the selection there
    int selLength() const;
    void setSelLength(int length);   // extends from selStart
    std::string selAnsiText() const;
    // Replaces the selection with `bytes`, as typing would (one undo step); the caret then
    // stands after them with nothing selected.
    void setSelAnsiText(const std::string& bytes);

    // Colours the selected range. The palette's text or window-text colour, or an invalid
    // colour, removes the colour from the selection instead.
    void setSelColor(const QColor& colour);
    // The colour the character at `position` is shown in: its range's, or the palette's
    // text colour.
    QColor colourAt(int position) const;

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

signals:
    // The text changed at `position`: `removed` characters went, `added` came (byte
    // counts). Raised for every change of the text, inside the call that made it, with
    // selStart() already the caret after the change; never for colouring.
    // Exact for typing, Backspace, Delete, Enter, paste, drop, typing over a selection,
    // setSelAnsiText, undo and redo. Qt widens the range to whole blocks for input-method
    // composition (dead keys included), and reports a block-format change as its whole
    // block removed and added again; several edits inside one edit block come as one
    // combined range. added - removed is always the change of length. To follow a
    // position exactly through every edit, keep a QTextCursor on document() with
    // setKeepPositionOnInsert(true).
    void textEdited(int position, int removed, int added);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void doSetTextCursor(const QTextCursor& cursor) override;
    void insertFromMimeData(const QMimeData* source) override;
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
    bool isPlainColour(const QColor& colour) const;

    ColourHighlighter* m_highlighter;
    std::optional<Span> m_pending;
    bool m_showQueued = false;
    bool m_editing = false;
    bool m_replacingAll = false;

public:
    // Replaces by `with` every occurrence of `what` that find would reach going from the
    // start of the text and on from behind each replacement (see occurrencesToReplace),
    // all in one edit block: one undo step, one textEdited from the first occurrence to the
    // end of the last replacement. The caret then stands after the last replacement.
    // Returns what was replaced; with no occurrence nothing changes.
    Replacements replaceAll(const std::string& what, const std::string& with, bool wholeWord, bool matchCase);
};
