// Find and replace, the clipboard, undo and line-feed removal.

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <new>
#include <utility>

#include "service/cGlobError.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmFind.h"
#include "forms/dialogs/frmReplace.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

const QString kFindTitle = QStringLiteral("Find");
const QString kReplaceTitle = QStringLiteral("Replace");
// The error number that runGuarded hands to GlobError, with the module name, when a command runs
// out of memory.
constexpr int kOutOfMemory = 7;

void tell(QWidget* parent, const QString& text, const QString& title) {
    Prompts::get().message(parent, text, title, Prompts::Icon::Information, Prompts::Buttons::Ok);
}

// The bytes to look for; none (which is never found) when the text holds a character that
// a document's text cannot.
std::string searchBytes(const QString& text) {
    // The text is converted to document bytes and back; if the round trip does not give the same
    // text, some character had no byte form, and the lookup must not match whatever the conversion
    // put in its place.
    std::string bytes = ansitext::fromQString(text);
    return ansitext::toQString(bytes) == text ? bytes : std::string();
}

// Gives the text control that has the keyboard focus the focus again and runs its own
// operation: the editor's, or one of the in-place text boxes'. Nothing when the focus is
// on any other control.
template <class EditorOperation, class BoxOperation>
void onFocusedText(QWidget* focused, RichEditor* editor, std::initializer_list<QLineEdit*> boxes,
                   EditorOperation editorOperation, BoxOperation boxOperation) {
    // The editor is tested first; among the boxes only the one equal to the focused widget runs,
    // so at most one operation runs per call.
    if (focused == editor) {
        editor->setFocus();
        std::invoke(editorOperation, editor);
        return;
    }
    for (QLineEdit* box : boxes) {
        if (focused != box) continue;
        box->setFocus();
        std::invoke(boxOperation, box);
    }
}

}  // namespace

// Only std::bad_alloc is caught and reported under the given module name; any other exception
// passes on to the caller.
void frmQuillet::runGuarded(const QString& module, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        globError().GlobError(QStringLiteral("Out of memory"), kOutOfMemory, module);
    }
}

void frmQuillet::find() {
    runGuarded(QStringLiteral("frmQuillet.mnuEditFind_Click"), [this] {
        frmFind dialog(this);
        dialog.txtFind->setText(selectedFirstLine());
        Prompts::get().showModal(&dialog);
        if (dialog.Cancel) return;
        readSearchInput(dialog);
        // FindStart keeps where this search first matched, so that findNext can tell when a
        // wrapped search has come back round to it.
        FindStart = findText(-1);
        FindWrapped = false;
        // The search starts just past the current selection and, failing that, wraps once to the
        // start of the text; only when both fail is the text reported missing.
        if (findText(txtDoc->selStart() + txtDoc->selLength()) < 0 && findText(0) < 0) showNotFound(kFindTitle);
    });
}

void frmQuillet::findNext() {
    runGuarded(QStringLiteral("frmQuillet.mnuEditFindNext_Click"), [this] {
        // Going past the end sets FindWrapped, and a wrapped match at or beyond FindStart means
        // the whole text has been covered. Example: matches at 10 and 40 with FindStart 40; after
        // 40 the search wraps to 10 (below 40, so it goes on), and the next search reaches 40 and
        // gives the message.
        qint32 found = findText(txtDoc->selStart() + txtDoc->selLength());
        if (found < 0) {
            FindWrapped = true;
            found = findText(0);
        }
        if (found < 0) {
            showNotFound(kFindTitle);
        } else if (FindWrapped && found >= FindStart) {
            tell(this, QStringLiteral("Text has been searched"), kFindTitle);
            FindWrapped = false;
            txtDoc->setFocus();
        }
    });
}

void frmQuillet::replace() {
    runGuarded(QStringLiteral("frmQuillet.mnuEditReplace_Click"), [this] {
        frmReplace dialog(this);
        dialog.txtFind->setText(selectedFirstLine());
        // The dialog opens again after each Find Next or single replacement; the loop ends on
        // Cancel, after Replace All, or when a single replacement finds nothing.
        for (;;) {
            Prompts::get().showModal(&dialog);
            if (dialog.Cancel) return;
            readSearchInput(dialog);
            if (dialog.ReplaceAll) {
                replaceEverywhere(dialog);
                return;
            }
            // Neither button chosen means Find Next, which runs its own guarded command inside
            // this one.
            if (!dialog.Replace) findNext();
            else if (!replaceOnce(dialog)) return;
        }
    });
}

// A one-line text box cannot show line breaks: it gets the selection's first line.
QString frmQuillet::selectedFirstLine() const {
    const std::string selected = txtDoc->selAnsiText();
    // With no line break, find_first_of gives npos and substr keeps the whole text; "ab\r\ncd"
    // gives "ab".
    return ansitext::toQString(selected.substr(0, selected.find_first_of("\r\n")));
}

void frmQuillet::readSearchInput(const SearchForm& dialog) {
    // The dialog's options are remembered before they are read into FindString and FindOptions,
    // which findText and findNext use later.
    dialog.rememberOptions();
    FindString = dialog.txtFind->text();
    FindOptions = dialog.options();
}

qint32 frmQuillet::findText(qint32 start) {
    // FindOptions is a bit set, and each flag is tested on its own.
    return txtDoc->find(searchBytes(FindString), start, -1, FindOptions & SearchForm::WholeWord,
                        FindOptions & SearchForm::MatchCase);
}

void frmQuillet::showNotFound(const QString& title) {
    tell(this, FindString + QStringLiteral("\r\nCould not be found"), title);
    txtDoc->setFocus();
}

bool frmQuillet::replaceOnce(const frmReplace& dialog) {
    // The lookup falls back to the start of the text; the replacement goes over the match it
    // selects, and the search then moves on past the inserted text to the next match. A false
    // result ends the dialog loop in replace.
    qint32 found = FindStart = findText(-1);
    FindWrapped = false;
    if (found < 0) found = findText(0);
    if (found < 0) {
        showNotFound(kReplaceTitle);
        return false;
    }
    txtDoc->setSelAnsiText(ansitext::fromQString(dialog.txtReplace->text()));
    findText(txtDoc->selStart() + txtDoc->selLength());
    return true;
}

void frmQuillet::replaceEverywhere(const frmReplace& dialog) {
    // The caret goes to the start first, so the check that any match exists covers the whole text.
    txtDoc->setSelStart(0);
    FindStart = findText(-1);
    FindWrapped = false;
    if (FindStart < 0) {
        showNotFound(kReplaceTitle);
        return;
    }
    const std::string what = searchBytes(FindString);
    const std::string with = ansitext::fromQString(dialog.txtReplace->text());
    const pdb::TextChange done =
        txtDoc->replaceAll(what, with, FindOptions & SearchForm::WholeWord, FindOptions & SearchForm::MatchCase);
    const size_t count = done.positions.size();
    // The caret is placed from the change record of the last replacement, shifted by the bytes the
    // replacements added.
    txtDoc->setSelStart(done.positionAfter(count - 1) + done.added);
    tell(this, QStringLiteral("Text searched, %1 replacements made.").arg(count), kReplaceTitle);
}

void frmQuillet::cut() {
    // Cut, copy, paste and undo all act on whichever of the editor and the two in-place boxes has
    // the focus.
    onFocusedText(focusWidget(), txtDoc, {txtEditBookmark, txtEditDoc}, &RichEditor::cut, &QLineEdit::cut);
}
void frmQuillet::copy() {
    onFocusedText(focusWidget(), txtDoc, {txtEditBookmark, txtEditDoc}, &RichEditor::copy, &QLineEdit::copy);
}
void frmQuillet::paste() {
    onFocusedText(focusWidget(), txtDoc, {txtEditBookmark, txtEditDoc}, &RichEditor::paste, &QLineEdit::paste);
}
void frmQuillet::undo() {
    onFocusedText(focusWidget(), txtDoc, {txtEditBookmark, txtEditDoc}, &RichEditor::undo, &QLineEdit::undo);
}

void frmQuillet::removeLineFeeds() {
    // An empty selection is left alone.
    if (txtDoc->selLength() == 0) return;
    std::string text = txtDoc->selAnsiText();
    // Only line feeds become spaces; carriage returns stay, so "a\r\nb" becomes "a\r b" and the
    // length does not change.
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Each character is replaced by one: no bookmark or link moves or goes.
    txtDoc->setSelAnsiText(text);
}
