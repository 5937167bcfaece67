#pragma once
// Coloured ranges of an editor's document, kept beside the text and painted as the
// formats of the blocks' layouts. Each range is a pair of QTextCursors, so Qt moves it
// with every edit: text inserted inside a range takes its colour, text inserted at either
// end does not. Colouring changes no character format of the document: no undo entry, no
// modified flag, no change signal. A colour change lays nothing out: the blocks it
// touches are laid out again when next painted. The carriage-return mark (AnsiText.h) is
// painted grey.

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QTextLayout>

#include <vector>

class ColourHighlighter : public QSyntaxHighlighter {
public:
    explicit ColourHighlighter(QTextDocument* document);

    // Gives [start, end) the colour, replacing any colour it had; an invalid colour
    // removes the colour from [start, end).
    void setColour(int start, int end, const QColor& colour);
    // The colour of the character at `position`; an invalid colour when it has none.
    QColor colourAt(int position) const;
    // Drops every range without repainting, for a document whose text is replaced.
    void clear();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Range {
        QTextCursor start;  // moves on insertion at its position
        QTextCursor end;    // stays on insertion at its position
        QColor colour;
        bool isEmpty() const { return start.position() >= end.position(); }
    };

    // To be called inside an edit block, where placing a cursor lays out nothing.
    Range makeRange(int start, int end, const QColor& colour) const;
    // The first range whose end lies after `position`. The ranges never overlap and are
    // kept in text order, and edits keep both their starts and their ends in order.
    std::vector<Range>::const_iterator firstEndingAfter(int position) const;
    // What the block shows: its parts in a range's colour, then its marks in grey.
    QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block, const QString& text) const;
    void repaint(int start, int end);

    std::vector<Range> m_ranges;
};
