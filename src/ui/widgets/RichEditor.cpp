/*
 * Keeps the editor byte-faithful: text passes through the ansitext conversions on every way in and
 * out, and a selection made in code waits in m_pending until it is shown. select stores the span
 * and queues at most one showPendingSelection per event-loop turn; event, viewportEvent, cut, copy
 * and paste show it sooner. The document's change signal and the widget's cursor signals drop it,
 * unless m_editing marks the change as this class's own. Edits made through QTextCursor come back
 * as contentsChange and leave as textEdited; m_replacingAll silences that while setAnsiText
 * replaces everything and raises one summary instead.
 */
#include "ui/widgets/RichEditor.h"

#include "ui/widgets/AnsiText.h"
#include "ui/widgets/ColourHighlighter.h"
#include "ui/widgets/DocumentText.h"
#include "ui/widgets/Replacements.h"
#include "ui/widgets/TextSearch.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>

namespace {

// Input that acts on the selection the widget shows. A left click is not: it places the
// caret itself, and the widget's selection change then drops the pending one.
bool usesSelection(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses with any other button count, so a pending selection is shown before the widget
        // acts on them.
        return static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton;
    default:
        return false;
    }
}

}  // namespace

RichEditor::RichEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_highlighter(new ColourHighlighter(document())) {
    // A selection the widget takes by other means (undo, selectAll, ...) is the newer one,
    // and so is the widget's own after an edit made by other means.
    auto dropPending = [this] {
        // While m_editing is set the change is this class's own, and the caret it selected just
        // before must survive.
        if (!m_editing) m_pending.reset();
    };
    connect(document(), &QTextDocument::contentsChange, this,
            [this, dropPending](int position, int removed, int added) {
                dropPending();
                // Suppressed here because setAnsiText raises one summary of its own.
                if (!m_replacingAll) emit textEdited(position, removed, added);
            });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, dropPending);
    connect(this, &QPlainTextEdit::selectionChanged, this, dropPending);
}

RichEditor::~RichEditor() = default;

void RichEditor::setAnsiText(const std::string& bytes) {
    // Read before the text is replaced, for the summary's removed count.
    const int oldLength = textLength();
    // Old colours and a pending selection refer to the old text, so both go before it is replaced.
    m_highlighter->clear();
    m_pending.reset();
    {
        // Qt reports a replaced document as several changes counting the final separator.
        QScopedValueRollback<bool> replacing(m_replacingAll, true);
        setPlainText(ansitext::toEditorText(bytes));
    }
    // Replacing 10 characters with 25 raises (0, 10, 25).
    emit textEdited(0, oldLength, textLength());
}

std::string RichEditor::ansiText() const {
    return ansitext::fromEditorText(document()->toRawText());
}

int RichEditor::textLength() const {
    // characterCount includes the final block separator, which is no byte; an empty document gives
    // 0.
    return document()->characterCount() - 1;
}

int RichEditor::selStart() const {
    return selection().start;
}

void RichEditor::setSelStart(int position) {
    // A position of -5 gives 0; 999 in a 100-character text gives 100.
    const int start = std::clamp(position, 0, textLength());
    select({start, start});
}

int RichEditor::selLength() const {
    const Span span = selection();
    return span.end - span.start;
}

void RichEditor::setSelLength(int length) {
    const int start = selStart();
    // A negative length collapses to the start; start 90 with length 20 in 100 characters selects
    // [90, 100).
    select({start, std::clamp(start + length, start, textLength())});
}

std::string RichEditor::selAnsiText() const {
    const Span span = selection();
    return ansitext::fromEditorText(rawText(*document(), span.start, span.end));
}

void RichEditor::setSelAnsiText(const std::string& bytes) {
    replaceSelection(ansitext::toEditorText(bytes));
}

void RichEditor::setSelColor(const QColor& colour) {
    const Span span = selection();
    // A plain colour is stored as no range at all, so any range over the span is removed.
    m_highlighter->setColour(span.start, span.end, isPlainColour(colour) ? QColor() : colour);
}

QColor RichEditor::colourAt(int position) const {
    const QColor colour = m_highlighter->colourAt(position);
    return colour.isValid() ? colour : palette().color(QPalette::Text);
}

int RichEditor::find(const std::string& what, int start, int end, bool wholeWord, bool matchCase) {
    // Any negative end, or one past the text, stops at its end.
    Span within{std::max(start, 0), end < 0 ? textLength() : std::min(end, textLength())};
    const Span selected = selection();
    if (start < 0 && end < 0 && selected.end > selected.start) within = selected;
    const int hit = findInDocument(*document(), ansitext::toEditorText(what), within.start, within.end,
                                   {wholeWord, matchCase});
    // The hit spans what.size() positions because each byte is one editor position.
    if (hit >= 0) select({hit, hit + int(what.size())});
    return hit;
}

void RichEditor::cut() {
    // The base class acts on the widget's own cursor, so a selection not yet shown is put there
    // first.
    showPendingSelection();
    QPlainTextEdit::cut();
}

void RichEditor::copy() {
    showPendingSelection();
    QPlainTextEdit::copy();
}

void RichEditor::paste() {
    showPendingSelection();
    QPlainTextEdit::paste();
}

bool RichEditor::event(QEvent* event) {
    if (usesSelection(event)) showPendingSelection();
    return QPlainTextEdit::event(event);
}

bool RichEditor::viewportEvent(QEvent* event) {
    if (usesSelection(event)) showPendingSelection();
    return QPlainTextEdit::viewportEvent(event);
}

void RichEditor::doSetTextCursor(const QTextCursor& cursor) {
    // Every cursor set on the widget supersedes the pending span, the one showPendingSelection
    // sets included.
    m_pending.reset();
    QPlainTextEdit::doSetTextCursor(cursor);
}

void RichEditor::insertFromMimeData(const QMimeData* source) {
    // Data without text is ignored; text goes through replaceSelection, like typing.
    if (source->hasText()) replaceSelection(ansitext::externalToEditorText(source->text()));
}

QMimeData* RichEditor::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(ansitext::toQString(selAnsiText()));
    return data;
}

RichEditor::Span RichEditor::selection() const {
    // A pending span wins over the widget's cursor, which lags until it is shown.
    if (m_pending) return *m_pending;
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void RichEditor::select(Span span) {
    m_pending = span;
    // Only the first select in a turn queues the show; later ones only overwrite m_pending, so a
    // loop of thousands of selects shows one.
    if (std::exchange(m_showQueued, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        m_showQueued = false;
        showPendingSelection();
    }, Qt::QueuedConnection);
}

void RichEditor::showPendingSelection() {
    // setTextCursor goes through doSetTextCursor, which clears m_pending, so a second call does
    // nothing.
    if (m_pending) setTextCursor(cursorAt(document(), m_pending->start, m_pending->end));
}

void RichEditor::replaceSelection(const QString& editorText) {
    const Span span = selection();
    // Built from the span, so a selection not yet shown is the one replaced.
    QTextCursor cursor = cursorAt(document(), span.start, span.end);
    // The caret after the new text, already while textEdited is raised.
    const int caret = span.start + int(editorText.size());
    select({caret, caret});
    // Without the flag, contentsChange during the insert would drop the caret just selected.
    QScopedValueRollback<bool> editing(m_editing, true);
    cursor.insertText(editorText);
}

bool RichEditor::isPlainColour(const QColor& colour) const {
    return !colour.isValid() || colour == palette().color(QPalette::Text) ||
           colour == palette().color(QPalette::WindowText);
}

Replacements RichEditor::replaceAll(const std::string& what, const std::string& with, bool wholeWord,
                                    bool matchCase) {
    const QString needle = ansitext::toEditorText(what);
    const QString replacement = ansitext::toEditorText(with);
    // Collected on the raw text before any edit, so every position counts in the unchanged text.
    Replacements done{occurrencesToReplace(rawText(*document(), 0, textLength()), needle, replacement,
                                           {wholeWord, matchCase}),
                      int(needle.size()), int(replacement.size())};
    if (done.positions.empty()) return done;
    // Occurrences at 2 and 10, replacing 3 characters by 5: the last starts at 12 afterwards, so
    // the caret goes to 17.
    const int caret = done.positionAfter(done.positions.size() - 1) + done.added;
    select({caret, caret});
    QScopedValueRollback<bool> editing(m_editing, true);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // From the last to the first, so that each position is still that of the text as it was.
    for (auto at = done.positions.rbegin(); at != done.positions.rend(); ++at) {
        cursor.setPosition(*at);
        cursor.setPosition(*at + done.removed, QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    return done;
}
