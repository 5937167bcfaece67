#pragma once
// Coloured stretches of an editor's document, kept beside the text as plain positions and
// painted as the formats of the blocks' layouts. Colouring changes no character format of
// the document: no undo entry, no modified flag, no change signal, and it never spreads
// to text typed at either end of a stretch. The carriage-return mark (AnsiText.h) is
// painted grey.
//
// What is painted always equals the stretches held: Qt's own change handling repaints the
// blocks an edit touched, followEdit moves the stretches with the text and repaints those
// blocks again, and setRanges repaints only the blocks whose colouring it changes. A
// change of colour lays nothing out: the blocks repainted are laid out again when next
// shown.

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextLayout>

#include <functional>
#include <optional>

#include <vector>

#include "toolkit/TextRange.h"

class ColourHighlighter : public QSyntaxHighlighter {
public:
    explicit ColourHighlighter(QObject* parent);
    ~ColourHighlighter() override;

    // Paints `document` from now on, which must be empty, with no coloured stretches; but
    // first runs `fill` (may be empty), which gives it the text `filled` while the
    // document's signals are blocked: Qt's painting of every block a change touches would
    // give each block of a whole book a layout of its own. The blocks of the text that hold
    // marks are painted once `fill` has run.
    void attach(QTextDocument* document, const std::function<void()>& fill = {}, QStringView filled = {});

    // Shows the characters of `ranges` in `colour` and no others. The ranges may come in
    // any order and overlap; their parts outside the text are ignored.
    void setRanges(std::vector<TextRange> ranges, const QColor& colour);
    // Keeps the stretches in place as an edit that removed `removed` characters at
    // `position` and put `added` there moved the text, so that what is painted stays put
    // until the owner hands over the stretches its own data gives: the stretches behind
    // the edit move with it, removed characters lose their colour.
    void followEdit(int position, int removed, int added);
    // Between these two, repaints wait: for a change reported as several edits one after
    // another, so that no block is painted from stretches that stand between two of them.
    void beginEdits();
    void endEdits();
    // The colour of the character at `position`; an invalid colour when it has none.
    QColor colourAt(int position) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // [start, end); the spans held are sorted, disjoint and not touching.
    struct Span {
        int start, end;
    };
    using Spans = std::vector<Span>;

    // The first span whose end lies after `position`.
    Spans::const_iterator firstEndingAfter(int position) const;
    // What the block shows: its parts in the colour, then its marks in grey.
    QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block, const QString& text) const;
    // The carriage-return marks of `text`.
    static Spans markSpans(QStringView text);
    // Repaints every block that holds a position of `spans` (sorted).
    void repaint(const Spans& spans);

    Spans m_spans;
    QColor m_colour;
    Span m_reformatted{0, 0};  // the blocks Qt repainted for the latest change
    // Between beginEdits and endEdits: what is to be repainted, in the positions of the
    // moment it was asked for, and how far the edits since may have moved them.
    std::optional<Span> m_waiting;
    int m_waitingDrift = 0;
    QMetaObject::Connection m_following;
};
