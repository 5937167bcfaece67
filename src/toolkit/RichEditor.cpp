#include "toolkit/RichEditor.h"

#include "toolkit/AnsiText.h"
#include "toolkit/ColourHighlighter.h"
#include "toolkit/DocumentText.h"
#include "core/text_diff.h"
#include "toolkit/QtStrings.h"
#include "toolkit/TextSearch.h"
#include "toolkit/SoftBreaks.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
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
        return static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton;
    default:
        return false;
    }
}

// Marks the character format of a soft break (SoftBreaks.h), so that the break is known as
// one wherever Qt moves it, and when an undo or redo brings it back: characters keep their
// formats through edits, undo and redo, where blocks do not keep theirs.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 1;

// Text dragged or copied out of an editor tells where it came from by this format: a drop
// of a selection onto the editor it was dragged from moves it.
const QString kFromEditorFormat = QStringLiteral("application/x-quillet-editor");

// Stands for a soft break in the texts compared for a change: no text holds it.
constexpr QChar kSoftBreakMark(char16_t(0xFFFF));

// True when the separator before `block` is a soft break; its character format is the
// block's char format.
bool followsSoftBreak(const QTextBlock& block) {
    return block.isValid() && block.position() > 0 && block.charFormat().boolProperty(kSoftBreakProperty);
}

// The raw text of [from, to), read while the document reports a change: then placing a
// cursor lays nothing out, and the copy costs only the range, however long its block.
QString changedText(QTextDocument* document, int from, int to) {
    if (from >= to) return {};
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

}  // namespace

RichEditor::RichEditor(QWidget* parent) : QPlainTextEdit(parent), m_highlighter(new ColourHighlighter(this)) {
    useNewDocument();
    // A selection the widget takes by other means (undo, selectAll, ...) is the newer one.
    auto dropPending = [this] {
        if (!m_editing) m_pending.reset();
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, dropPending);
    connect(this, &QPlainTextEdit::selectionChanged, this, dropPending);
}

RichEditor::~RichEditor() {
    // The highlighter, going with the widget's children, clears the formats, which Qt reports
    // as a change of the text.
    disconnect(document(), &QTextDocument::contentsChange, this, &RichEditor::documentChanged);
}

void RichEditor::setAnsiText(const std::string& bytes) {
    const int oldLength = textLength();
    m_pending.reset();
    m_cut.reset();
    if (std::exchange(m_composedOver, std::nullopt)) showComposedOver();
    QString text = ansitext::toEditorText(bytes);
    m_softBreaks.place(text, m_runLength);
    m_softBreaksPlaced = !m_softBreaks.empty();
    // Qt reports the text filled in as several changes counting the final separator; the
    // change is reported here as one.
    useNewDocument(&text);
    // The document's raw text, made from the text given rather than copied out of it: a
    // line break is a paragraph separator there.
    std::replace(text.begin(), text.end(), QChar(u'\n'), QChar(QChar::ParagraphSeparator));
    if (m_shadow.equals(text)) return;
    m_shadow.assign(text);
    emit textEdited(0, oldLength, textLength());
}

void RichEditor::useNewDocument(const QString* text) {
    QPointer<QTextDocument> old = document();
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setDocumentMargin(old->documentMargin());
    setDocument(fresh);  // deletes the widget's first document
    if (old && old->parent() == this) delete old;
    if (text)
        m_highlighter->attach(fresh, [&] {
            // Qt gives the whole text the caret's character format, which may be a soft
            // break's from the text before.
            setCurrentCharFormat(QTextCharFormat());
            setPlainText(*text);
            markSoftBreaks();
        }, *text);
    else
        m_highlighter->attach(fresh);
    connect(fresh, &QTextDocument::contentsChange, this, &RichEditor::documentChanged);
}

void RichEditor::documentChanged(int position, int removed, int added) {
    // The widget's own selection after an edit made by other means is the newer one.
    if (!m_editing) m_pending.reset();
    reportChange(position, removed, added);
}

// Gives the soft breaks their mark, outside the undo history: the text was just filled
// in, with no history yet.
void RichEditor::markSoftBreaks() {
    if (m_softBreaks.empty()) return;
    document()->setUndoRedoEnabled(false);
    QTextCharFormat soft;
    soft.setProperty(kSoftBreakProperty, true);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (int at : m_softBreaks.positions()) {
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(soft);
    }
    cursor.endEditBlock();
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
}

// The shadow copy is the document's raw text whenever no change is being reported.
std::string RichEditor::ansiText() const {
    std::string bytes;
    bytes.reserve(size_t(m_shadow.size()));
    if (m_softBreaks.empty()) {
        ansitext::appendFromEditorText(m_shadow.front(), bytes);
        ansitext::appendFromEditorText(m_shadow.back(), bytes);
    } else {
        ansitext::appendFromEditorText(plainText(), bytes);
    }
    return bytes;
}

QString RichEditor::plainText() const {
    const QStringView front = m_shadow.front();
    return m_softBreaks.withoutBreaks(front, 0) + m_softBreaks.withoutBreaks(m_shadow.back(), int(front.size()));
}

int RichEditor::editorLength() const {
    return document()->characterCount() - 1;
}

int RichEditor::textLength() const {
    return editorLength() - m_softBreaks.count();
}

RichEditor::Span RichEditor::editorSpan(int start, int end) const {
    const int from = m_softBreaks.toEditor(start);
    return {from, end > start ? m_softBreaks.toEditor(end - 1) + 1 : from};
}

int RichEditor::selStart() const {
    return m_softBreaks.toText(selection().start);
}

void RichEditor::setSelStart(int position) {
    const int start = std::clamp(position, 0, textLength());
    select(editorSpan(start, start));
}

int RichEditor::selLength() const {
    const Span span = selection();
    return m_softBreaks.toText(span.end) - m_softBreaks.toText(span.start);
}

void RichEditor::setSelLength(int length) {
    const int start = selStart();
    select(editorSpan(start, int(std::clamp(qint64(start) + length, qint64(start), qint64(textLength())))));
}

std::string RichEditor::editorBytes(int from, int to) const {
    return ansitext::fromEditorText(m_softBreaks.withoutBreaks(rawText(*document(), from, to), from));
}

std::string RichEditor::selAnsiText() const {
    const Span span = selection();
    return editorBytes(span.start, span.end);
}

std::string RichEditor::ansiTextAt(int start, int length) const {
    const int from = std::clamp(start, 0, textLength());
    const int to = int(std::clamp(qint64(start) + length, qint64(from), qint64(textLength())));
    const Span span = editorSpan(from, to);
    return ansitext::fromEditorText(m_softBreaks.withoutBreaks(m_shadow.mid(span.start, span.end - span.start), span.start));
}

void RichEditor::setSelAnsiText(const std::string& bytes) {
    replaceSelection(ansitext::toEditorText(bytes));
}

void RichEditor::setColouredRanges(std::vector<TextRange> ranges, const QColor& colour) {
    if (!m_softBreaks.empty())
        for (TextRange& range : ranges) {
            const Span span = editorSpan(std::max(range.start, 0), int(std::min<qint64>(qint64(range.start) + range.length, textLength())));
            range = {span.start, span.end - span.start};
        }
    m_highlighter->setRanges(std::move(ranges), colour);
}

QColor RichEditor::colourAt(int position) const {
    const QColor colour = m_highlighter->colourAt(m_softBreaks.toEditor(position));
    return colour.isValid() ? colour : palette().color(QPalette::Text);
}

int RichEditor::undoSteps() const { return document()->availableUndoSteps(); }

int RichEditor::find(const std::string& what, int start, int end, bool wholeWord, bool matchCase) {
    Span within{std::max(start, 0), end < 0 ? textLength() : std::min(end, textLength())};
    if (start < 0 && end < 0 && selLength() > 0) within = {selStart(), selStart() + selLength()};
    const QString needle = ansitext::toEditorText(what);
    // With soft breaks a hit may span one, so the text is searched without them.
    const int hit = m_softBreaks.empty()
                        ? findInDocument(*document(), needle, within.start, within.end, {wholeWord, matchCase})
                        : findInText(plainText(), needle, within.start, within.end, {wholeWord, matchCase});
    if (hit >= 0) select(editorSpan(hit, hit + int(what.size())));
    return hit;
}

void RichEditor::cut() {
    showPendingSelection();
    const Span span = selection();
    if (isReadOnly() || span.start == span.end) {
        QPlainTextEdit::cut();
        return;
    }
    std::string bytes = selAnsiText();
    emit cutting(selStart(), selLength());
    {
        QScopedValueRollback<bool> inCut(m_cutting, true);
        QPlainTextEdit::cut();
    }
    m_cut = std::move(bytes);
}

void RichEditor::copy() {
    showPendingSelection();
    m_cut.reset();
    QPlainTextEdit::copy();
}

void RichEditor::paste() {
    showPendingSelection();
    QScopedValueRollback<bool> pasting(m_pasting, true);
    QPlainTextEdit::paste();
}

void RichEditor::undo() { stepHistory(true); }
void RichEditor::redo() { stepHistory(false); }

void RichEditor::stepHistory(bool back) {
    {
        QScopedValueRollback<bool> stepping(m_steppingHistory, true);
        if (back)
            QPlainTextEdit::undo();
        else
            QPlainTextEdit::redo();
    }
    emit historyStepped(undoSteps());
}

bool RichEditor::event(QEvent* event) {
    if (usesSelection(event)) showPendingSelection();
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handledBeside(*key)) return true;
        // Ctrl+Y redoes too, as in other desktop editors.
        const bool redo = key->matches(QKeySequence::Redo) || key->keyCombination() == (Qt::CTRL | Qt::Key_Y);
        if (key->matches(QKeySequence::Undo) || redo) {
            stepHistory(!redo);
            return true;
        }
        // The keys do what the commands do: a cut remembers what it took.
        if (key->matches(QKeySequence::Cut)) {
            cut();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
    }
    // Typed text that a document cannot hold goes in as the '?' it will be stored as.
    if (!isReadOnly() && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (ansitext::holdsForeignCharacters(typed)) {
            enterText(typed);
            return true;
        }
    }
    if (!isReadOnly() && event->type() == QEvent::InputMethod &&
        composeOverSelection(*static_cast<QInputMethodEvent*>(event)))
        return true;
    if (!isReadOnly() && event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        const QString committed = input->commitString();
        const bool lineBreak = committed.contains(u'\n') || committed.contains(u'\r');
        if (input->preeditString().isEmpty() && (lineBreak || ansitext::holdsForeignCharacters(committed))) {
            takeAwayComposition();
            enterText(committed);
            return true;
        }
    }
    // Only input reads the selection: events come while the members are still being made.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod) return QPlainTextEdit::event(event);
    const Span selected = selection();
    if (selected.start == selected.end) return QPlainTextEdit::event(event);
    QScopedValueRollback<std::optional<Span>> replaced(m_replacedSelection, selected);
    return QPlainTextEdit::event(event);
}

// Qt removes the selection as soon as a composition starts over it, which would take the
// marks on it and leave it removed on a cancel.
bool RichEditor::composeOverSelection(QInputMethodEvent& input) {
    const bool composing = !input.preeditString().isEmpty();
    if (composing && !m_composedOver && input.commitString().isEmpty()) {
        const Span selected = selection();
        if (selected.start == selected.end) return false;
        m_composedOver = selected;
        setTextCursor(cursorAt(document(), selected.start, selected.start));
        showComposedOver();
        return false;
    }
    if (!m_composedOver) return false;
    if (composing && input.commitString().isEmpty() && input.replacementLength() == 0) return false;
    // A commit (that may start the next composition) replaces the selection composed over.
    const Span over = *std::exchange(m_composedOver, std::nullopt);
    showComposedOver();
    if (!composing && input.commitString().isEmpty() && input.replacementLength() == 0) {  // cancelled
        QPlainTextEdit::event(&input);
        setTextCursor(cursorAt(document(), over.start, over.end));
        return true;
    }
    // The caret where the composition stood, so that Qt takes it away there.
    setTextCursor(cursorAt(document(), over.end, over.start));
    return false;
}

// A commit this class enters itself never reaches Qt, which would go on showing the
// composition: an empty one takes it away, with nothing selected, so that Qt removes no text.
void RichEditor::takeAwayComposition() {
    const QTextCursor selected = textCursor();
    setTextCursor(cursorAt(document(), selected.position(), selected.position()));
    QInputMethodEvent ended;
    QPlainTextEdit::event(&ended);
    setTextCursor(selected);
}

// The selection being composed over is shown selected, though the caret left it.
void RichEditor::showComposedOver() {
    QList<QTextEdit::ExtraSelection> shown;
    if (m_composedOver) {
        QTextEdit::ExtraSelection over;
        over.cursor = cursorAt(document(), m_composedOver->start, m_composedOver->end);
        over.format.setBackground(palette().highlight());
        over.format.setForeground(palette().highlightedText());
        shown << over;
    }
    setExtraSelections(shown);
}

bool RichEditor::viewportEvent(QEvent* event) {
    if (usesSelection(event)) showPendingSelection();
    return QPlainTextEdit::viewportEvent(event);
}

void RichEditor::doSetTextCursor(const QTextCursor& cursor) {
    m_pending.reset();
    QPlainTextEdit::doSetTextCursor(cursor);
}

void RichEditor::mousePressEvent(QMouseEvent* event) {
    m_leftPressed = event->button() == Qt::LeftButton;
    if (event->button() == Qt::RightButton)
        emit contextMenuRequested(event->globalPosition().toPoint());
    else
        QPlainTextEdit::mousePressEvent(event);
}

void RichEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && std::exchange(m_leftPressed, false) && selLength() == 0)
        emit clicked();
}

void RichEditor::contextMenuEvent(QContextMenuEvent* event) {
    // The right button asks for the menu as it goes down, on every platform.
    if (event->reason() != QContextMenuEvent::Mouse) emit contextMenuRequested(event->globalPos());
}

void RichEditor::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    const std::optional<std::string> cut = std::exchange(m_cut, std::nullopt);
    if (m_pasting && cut && selLength() == 0 && source->text() == ansitext::toQString(*cut)) {
        // The characters cut, not the text as the clipboard gives it: their line breaks stay.
        const int at = selStart();
        {
            QScopedValueRollback<bool> apart(m_reportedApart, true);
            replaceSelection(ansitext::toEditorText(*cut));
        }
        emit cutTextPasted(at, int(cut->size()));
        return;
    }
    enterText(source->text());
}

// Qt's own drop of a move would come as a removal and an insertion, which carry no marks.
void RichEditor::dropEvent(QDropEvent* event) {
    const Span dragged = selection();
    const QMimeData* data = event->mimeData();
    const bool fromHere = data->data(kFromEditorFormat) == sourceTag() && data->text() == ansitext::toQString(selAnsiText());
    if (isReadOnly() || !fromHere || event->dropAction() != Qt::MoveAction || dragged.start == dragged.end) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    // Ends the drag's caret and scrolling as Qt's drop does.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    moveText(dragged, cursorForPosition(event->position().toPoint()).position());
}

void RichEditor::moveText(Span span, int at) {
    if (at >= span.start && at <= span.end) return;  // dropped onto itself
    const int from = m_softBreaks.toText(span.start);
    const int length = m_softBreaks.toText(span.end) - from;
    const int textAt = m_softBreaks.toText(at);
    const int to = textAt > from ? textAt - length : textAt;
    const QString moved = ansitext::toEditorText(editorBytes(span.start, span.end));
    {
        QScopedValueRollback<bool> editing(m_editing, true);
        QScopedValueRollback<bool> apart(m_reportedApart, true);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        QTextCursor insertion = cursorAt(document(), at, at);
        cursorAt(document(), span.start, span.end).removeSelectedText();
        // Text put in right behind a soft break would take its format: it has the plain one.
        insertion.insertText(moved, QTextCharFormat());
        cursor.endEditBlock();
    }
    select(editorSpan(to + length, to + length));
    emit textMoved(from, length, to);
}

void RichEditor::enterText(const QString& text) {
    int replaced = 0;
    replaceSelection(ansitext::externalToEditorText(text, &replaced));
    if (replaced > 0) emit charactersReplaced(replaced);
}

QMimeData* RichEditor::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(ansitext::toQString(selAnsiText()));
    data->setData(kFromEditorFormat, sourceTag());
    return data;
}

QByteArray RichEditor::sourceTag() const {
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(this));
}

RichEditor::Span RichEditor::selection() const {
    if (m_pending) return *m_pending;
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void RichEditor::select(Span span) {
    m_pending = span;
    if (std::exchange(m_showQueued, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        m_showQueued = false;
        showPendingSelection();
    }, Qt::QueuedConnection);
}

void RichEditor::showPendingSelection() {
    if (m_pending) setTextCursor(cursorAt(document(), m_pending->start, m_pending->end));
}

void RichEditor::replaceSelection(const QString& editorText) {
    const Span span = selection();
    QTextCursor cursor = cursorAt(document(), span.start, span.end);
    // The caret after the new text, already while textEdited is raised.
    const int caret = span.start + int(editorText.size());
    select({caret, caret});
    QScopedValueRollback<bool> editing(m_editing, true);
    QScopedValueRollback<std::optional<Span>> replaced(m_replacedSelection, span);
    // Text put in right behind a soft break would take its format: it has the plain one.
    cursor.insertText(editorText, QTextCharFormat());
}

// Enter puts a line feed in as replaceSelection does, in the plain format: Qt's own would
// take the format of the text before, a soft break's where that text is an empty block
// behind one. Backspace and Delete beside a soft break act on the character of the text
// beyond it, as the break is none.
bool RichEditor::handledBeside(const QKeyEvent& key) {
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !(key.modifiers() & Qt::ShiftModifier)) {
        replaceSelection(QStringLiteral("\n"));
        return true;
    }
    if (m_softBreaks.empty() || key.modifiers() & ~Qt::KeypadModifier) return false;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) return false;
    // Soft breaks can stand side by side; the key acts beyond all of them.
    int at = cursor.position();
    if (key.key() == Qt::Key_Backspace)
        while (m_softBreaks.isSoftBreak(at - 1)) --at;
    else if (key.key() == Qt::Key_Delete)
        while (m_softBreaks.isSoftBreak(at)) ++at;
    if (at != cursor.position()) {
        cursor.setPosition(at);
        setTextCursor(cursor);
    }
    return false;
}

std::optional<TextHunk> RichEditor::selectionReplaced(int start, int oldEnd, const QString& after) const {
    if (!m_replacedSelection || m_replacedSelection->start == m_replacedSelection->end) return std::nullopt;
    const Span span = *m_replacedSelection;
    const int added = int(after.size()) - (oldEnd - start) + (span.end - span.start);
    if (span.start < start || span.end > oldEnd || added < 0 || span.start + added > start + after.size())
        return std::nullopt;
    const QStringView changed(after);
    if (added == span.end - span.start && m_shadow.mid(span.start, added) == changed.sliced(span.start - start, added))
        return std::nullopt;  // nothing changed
    if (m_shadow.mid(start, span.start - start) != changed.first(span.start - start) ||
        m_shadow.mid(span.end, oldEnd - span.end) != changed.sliced(span.start - start + added))
        return std::nullopt;
    return TextHunk{span.start - start, span.end - span.start, added};
}

void RichEditor::reportChange(int position, int removed, int added) {
    const int oldLength = m_shadow.size();
    const int newLength = editorLength();
    // Qt's range may reach into the document's final separator, which is no text; the
    // text behind the range is the same before and after, so both ends are taken from it.
    const int start = std::clamp(position, 0, std::min(oldLength, newLength));
    const int behind = std::min(oldLength - std::clamp(position + removed, start, oldLength),
                                newLength - std::clamp(position + added, start, newLength));
    const int oldEnd = oldLength - behind;
    const QString after = changedText(document(), start, newLength - behind);

    // Soft breaks stand apart from line feeds in both texts, so that the diff never pairs
    // one with the other: in the text before by their places, in the text after by their
    // format, which they keep wherever Qt moves them and get back with an undo or redo.
    // Every separator this class or Qt puts in for the user has the plain format (Enter,
    // paste, drop, input methods, Replace All: see replaceSelection and handledBeside).
    QString before = m_shadow.mid(start, oldEnd - start);
    for (int at : m_softBreaks.positions())
        if (at >= start && at < oldEnd) before[at - start] = kSoftBreakMark;
    QString marked = after;
    if (m_softBreaksPlaced)
        for (qsizetype i = marked.indexOf(QChar::ParagraphSeparator); i >= 0;
             i = marked.indexOf(QChar::ParagraphSeparator, i + 1))
            if (followsSoftBreak(document()->findBlock(start + int(i) + 1))) marked[i] = kSoftBreakMark;

    // The characters of a cut go back as they were only while nothing else changed.
    if (!m_cutting) m_cut.reset();
    const std::optional<TextHunk> replaced = selectionReplaced(start, oldEnd, after);
    const std::vector<TextHunk> hunks = replaced ? std::vector<TextHunk>{*replaced} : textHunks(utf16(before), utf16(marked));
    if (hunks.size() > 1) m_highlighter->beginEdits();
    for (const TextHunk& hunk : hunks) {
        const int at = start + hunk.position;
        std::vector<int> addedBreaks;
        for (int i = 0; i < hunk.added; ++i)
            if (marked[hunk.position + i] == kSoftBreakMark) addedBreaks.push_back(at + i);
        const int textAt = m_softBreaks.toText(at);
        const int removedBreaks = m_softBreaks.before(at + hunk.removed) - m_softBreaks.before(at);
        m_softBreaks.edit(at, hunk.removed, hunk.added, addedBreaks);
        m_shadow.replace(at, hunk.removed, QStringView(after).utf16() + hunk.position, hunk.added);
        m_highlighter->followEdit(at, hunk.removed, hunk.added);
        const int textRemoved = hunk.removed - removedBreaks, textAdded = hunk.added - int(addedBreaks.size());
        if (!m_reportedApart && (textRemoved > 0 || textAdded > 0)) emit textEdited(textAt, textRemoved, textAdded);
    }
    if (hunks.size() > 1) m_highlighter->endEdits();
}

// The vertical scroll bar counts lines: those of the blocks above, then those of the
// position's own block before it, which needs that block laid out. Only that block is laid
// out here, however long the text. With the view there first, the caret is in view and
// placing it scrolls nothing. The lines wrap at their final width only once the scroll
// area has shown or hidden its scroll bars for the present text, which it does in a
// queued call; a jump right after the text was replaced runs that call first.
void RichEditor::showPositionAtTop(int position) {
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const int target = m_softBreaks.toEditor(std::clamp(position, 0, textLength()));
    const QTextBlock block = document()->findBlock(target);
    document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(target - block.position());
    verticalScrollBar()->setValue(block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0));
    QTextCursor cursor(document());
    cursor.setPosition(target);
    setTextCursor(cursor);
}

pdb::TextChange RichEditor::replaceAll(const std::string& what, const std::string& with, bool wholeWord,
                                       bool matchCase) {
    const QString needle = ansitext::toEditorText(what);
    const QString replacement = ansitext::toEditorText(with);
    pdb::TextChange done{occurrencesToReplace(plainText(), needle, replacement, {wholeWord, matchCase}),
                         int32_t(needle.size()), int32_t(replacement.size())};
    if (done.positions.empty()) return done;
    const int caret = done.positionAfter(done.positions.size() - 1) + done.added;
    {
        QScopedValueRollback<bool> editing(m_editing, true);
        QScopedValueRollback<bool> apart(m_reportedApart, true);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        // From the last to the first, so that each position is still that of the text as it was.
        for (auto at = done.positions.rbegin(); at != done.positions.rend(); ++at) {
            const Span occurrence = editorSpan(*at, *at + done.removed);
            cursor.setPosition(occurrence.start);
            cursor.setPosition(occurrence.end, QTextCursor::KeepAnchor);
            cursor.insertText(replacement, QTextCharFormat());
        }
        cursor.endEditBlock();
    }
    select(editorSpan(caret, caret));
    emit textReplaced(done);
    return done;
}
