#pragma once
// The document editor on QPlainTextEdit. Its text is the stored Windows-1252 bytes and
// every position is a byte index of them (see AnsiText.h). Coloured ranges are kept
// beside the document and painted by a highlighter, so colouring never enters the undo
// stack, never marks the text modified and never spreads to text typed after a range.

#include <QColor>
#include <QPlainTextEdit>
#include <string>

class ColourHighlighter;

class RichEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichEditor(QWidget* parent = nullptr);
    ~RichEditor() override;

    // Replaces the whole text; clears the colours and the undo history.
    void setAnsiText(const std::string& bytes);
    std::string ansiText() const;
    int textLength() const;

    int selStart() const;
    void setSelStart(int position);  // collapses the selection there
    int selLength() const;
    void setSelLength(int length);   // extends from selStart
    std::string selAnsiText() const;
    // Replaces the selection with `bytes`, as typing would (one undo step).
    void setSelAnsiText(const std::string& bytes);

    // Colours the selected range; the window text colour removes a colour.
    void setSelColor(const QColor& colour);
    QColor colourAt(int position) const;

    // Finds `what` in [start, end) (end -1: the end of the text); selects and returns the
    // position of the hit, or -1.
    int find(const std::string& what, int start, int end, bool wholeWord, bool matchCase);

signals:
    // The text changed at `position`: `removed` characters went, `added` came.
    void textEdited(int position, int removed, int added);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    ColourHighlighter* m_highlighter;
};
