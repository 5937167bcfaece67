#pragma once
// Breaks the editor puts into long lines of a text so that no block of its document grows
// long: Qt lays out and relays out a whole block at a time, at a cost that grows faster
// than the block's length. A soft break is a block separator of the editor's document
// that stands for no byte of the text: positions of the text ("text positions") and of the
// editor's document ("editor positions") differ by the soft breaks before them.
//
// A soft break goes after each carriage return that no line feed follows, so that lines
// ended by a lone CR show as lines, and into any run longer than kRunLength characters
// without a line break, after its last blank if there is one in the run's second half.

#include <QString>

#include <vector>

class SoftBreaks {
public:
    static constexpr int kRunLength = 1000;

    // Puts the soft breaks into `editorText` (a text in the editor's form, "\n" the line
    // feeds) as "\n" and remembers where they stand; `runLength` is kRunLength but in tests.
    void place(QString& editorText, int runLength = kRunLength);

    bool empty() const { return m_at.empty(); }
    int count() const { return int(m_at.size()); }
    const std::vector<int>& positions() const { return m_at; }  // editor positions, ascending
    // The number of soft breaks at editor positions before `editorPosition`.
    int before(int editorPosition) const;
    bool isSoftBreak(int editorPosition) const;

    // The text position of `editorPosition`.
    int toText(int editorPosition) const { return editorPosition - before(editorPosition); }
    // The editor position of `textPosition`: where a soft break stands before the text
    // position's character, the position after the break (the start of its block).
    int toEditor(int textPosition) const;

    // Follows an edit of the editor's document: at `position` (editor), `removed`
    // characters went and `added` came, the soft breaks among them at `addedBreaks`
    // (editor positions, ascending).
    void edit(int position, int removed, int added, const std::vector<int>& addedBreaks);

    // `raw`, the editor's raw text from editor position `from` on, without its soft breaks.
    QString withoutBreaks(QStringView raw, int from) const;

private:
    std::vector<int> m_at;  // editor positions, ascending
};
