/*
 * Stands in for the real prompts by answering from a queue of expected interactions. Each prompt
 * method builds a Shown record and hands it to take(), which logs it, checks it against the front
 * queued Step and pops that step; the method then answers from the step, or gives a cancel or
 * empty value when the check failed. The Step setters each fill one field and return the step, so
 * calls can chain after expect(). Progresses are not queued: progress() records a ProgressShown
 * and passes any pending cancel to the ScriptedProgress it returns, which writes each advance into
 * that record.
 */
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

// Whichever of containing() or exactly() is called last wins, since both overwrite the same check
// and expected text.
ScriptedPrompts::Step& ScriptedPrompts::Step::containing(const QString& part) {
    check = Check::Contains;
    expectedText = part;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::exactly(const QString& whole) {
    check = Check::Exact;
    expectedText = whole;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::answering(Answer button) {
    answer = button;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::giving(const QString& textOrFile) {
    text = textOrFile;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::givingFiles(const QStringList& chosen) {
    files = chosen;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::choosingFilter(const QString& description) {
    filter = description;
    return *this;
}

ScriptedPrompts::Step& ScriptedPrompts::Step::running(std::function<int(QDialog*)> fill) {
    modal = std::move(fill);
    return *this;
}

// Replaces any function set by running(): the dialog is left as it is and only the code is given
// back.
ScriptedPrompts::Step& ScriptedPrompts::Step::returning(int resultCode) {
    modal = [resultCode](QDialog*) { return resultCode; };
    return *this;
}

// Each step still queued is one failure, naming its kind and, when one was set, the expected text.
ScriptedPrompts::~ScriptedPrompts() {
    for (const Step& step : m_steps)
        ADD_FAILURE() << "Expected " << kindName(step.kind) << " never shown"
                      << (step.expectedText.isEmpty() ? "" : ": \"" + step.expectedText.toStdString() + '"');
}

// The reference stays valid while more steps are queued, because adding at a deque's end keeps
// references to its elements; it is valid only until take() moves the step out.
ScriptedPrompts::Step& ScriptedPrompts::expect(Kind kind) {
    m_steps.emplace_back(kind);
    return m_steps.back();
}

const char* ScriptedPrompts::kindName(Kind kind) {
    switch (kind) {
    case Message: return "message box";
    case Input: return "input box";
    case Open: return "open dialog";
    case Save: return "save dialog";
    case Modal: return "modal dialog";
    case Help: return "help viewer";
    }
    // Reached only for a value outside the enumerators the switch names.
    return "?";
}

namespace {

// Check::None accepts any text, the empty text included.
bool textMatches(const ScriptedPrompts::Step& step, const QString& text) {
    using Check = ScriptedPrompts::Step::Check;
    switch (step.check) {
    case Check::None: return true;
    case Check::Contains: return text.contains(step.expectedText);
    case Check::Exact: return text == step.expectedText;
    }
    return false;
}

} // namespace

// The interaction is logged before any check, so shown() also lists the ones that failed. A step
// of the wrong kind is not popped: it stays at the front and is reported again by the destructor
// if nothing of its kind ever comes.
const ScriptedPrompts::Step* ScriptedPrompts::take(Shown shown) {
    m_shown.push_back(shown);
    const std::string what = std::string(kindName(shown.kind)) + " \"" + shown.text.toStdString() + '"';
    if (m_steps.empty()) {
        ADD_FAILURE() << "Unexpected " << what << ": nothing more was expected";
        return nullptr;
    }
    if (m_steps.front().kind != shown.kind) {
        ADD_FAILURE() << "Unexpected " << what << ": expected a " << kindName(m_steps.front().kind);
        return nullptr;
    }
    // Moved into m_current so the returned pointer outlives the pop; the next take() overwrites
    // it, which is why showModal() copies the function before running it.
    m_current = std::move(m_steps.front());
    m_steps.pop_front();
    if (!textMatches(m_current, shown.text)) {
        ADD_FAILURE() << "Unexpected text in " << what << ": expected "
                      << (m_current.check == Step::Check::Exact ? "exactly" : "something containing") << " \""
                      << m_current.expectedText.toStdString() << '"';
        return nullptr;
    }
    return &m_current;
}

Prompts::Answer ScriptedPrompts::message(QWidget*, const QString& text, const QString& title, Icon icon,
                                         Buttons buttons) {
    // Each open progress adds the text once, so with two progresses open the same text is recorded
    // twice.
    for (const ProgressShown& progress : m_progresses)
        if (progress.open) m_askedOverProgress << text;
    Shown shown{Message, text, title};
    shown.icon = icon;
    shown.buttons = buttons;
    const Step* step = take(shown);
    // On a failed check the code under test sees Cancel, whatever buttons it offered.
    return step ? step->answer : Answer::Cancel;
}

QString ScriptedPrompts::inputBox(QWidget*, const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    Shown shown{Input, prompt, title};
    shown.defaultText = defaultText;
    const Step* step = take(shown);
    // A null string on failure, which is also how a step without giving() answers: the same as a
    // cancelled input.
    return step ? step->text : QString();
}

QStringList ScriptedPrompts::openFiles(QWidget*, const FileDialog& dialog, bool several) {
    // The dialog's title serves as both the text and the title, so containing() and exactly()
    // check the title.
    Shown shown{Open, dialog.title, dialog.title};
    shown.fileDialog = dialog;
    shown.several = several;
    const Step* step = take(shown);
    return step ? step->files : QStringList();
}

Prompts::SaveChoice ScriptedPrompts::chooseSaveFile(QWidget*, const FileDialog& dialog) {
    Shown shown{Save, dialog.title, dialog.title};
    shown.fileDialog = dialog;
    const Step* step = take(shown);
    if (!step) return {};
    // With no filter chosen, the first filter, index 0.
    if (step->filter.isEmpty()) return {step->text, 0};
    const QStringList parts = dialog.filter.split('|');
    // The filter string alternates description and pattern, so descriptions sit at even indices.
    // For "Text (*.txt)|*.txt|HTML Page (*.html)|*.html", the description "HTML Page (*.html)" is
    // at index 2, giving filter index 1.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        if (parts[i] == step->filter) return {step->text, int(i / 2)};
    ADD_FAILURE() << "The save dialog offers no filter \"" << step->filter.toStdString() << "\": "
                  << dialog.filter.toStdString();
    return {};
}

int ScriptedPrompts::showModal(QDialog* dialog) {
    const Step* step = take(Shown{Modal, dialog->windowTitle(), dialog->windowTitle()});
    // On a failed check the dialog is not run and counts as rejected.
    if (!step) return QDialog::Rejected;
    // A copy: a prompt the dialog shows while it runs takes the next step in its place.
    const std::function<int(QDialog*)> modal = step->modal;
    const int result = modal ? modal(dialog) : int(QDialog::Accepted);
    // Afterwards the dialog's result() reports the same code that showModal() returns.
    dialog->setResult(result);
    return result;
}

void ScriptedPrompts::showHelp(QWidget*, const QString& helpFile) {
    // There is no answer to give back; a mismatch is only reported.
    take(Shown{Help, helpFile});
}

namespace {

// Holds a reference to its record in the deque m_progresses; adding to a deque's end leaves
// existing elements in place, so older records stay reachable as new progresses start.
class ScriptedProgress : public Prompts::Progress {
public:
    ScriptedProgress(ScriptedPrompts::ProgressShown& record, int cancelAfter, std::function<bool(int, int)> cancelWhen)
        : m_record(record), m_cancelAfter(cancelAfter), m_cancelWhen(std::move(cancelWhen)) {}
    // Clearing open ends the window in which message() files texts under askedOverProgress().
    ~ScriptedProgress() override { m_record.open = false; }

    // Once cancelled, it stays cancelled. With cancelAfter 3, the first and second advances return
    // true; the third and every later one return false, since values already counts the current
    // advance.
    bool advance(int done) override {
        m_record.values.push_back(done);
        m_cancelled = m_cancelled || (m_cancelAfter != 0 && int(m_record.values.size()) >= m_cancelAfter) ||
                      (m_cancelWhen && m_cancelWhen(done, m_record.steps));
        return !m_cancelled;
    }

private:
    ScriptedPrompts::ProgressShown& m_record;
    int m_cancelAfter;
    std::function<bool(int, int)> m_cancelWhen;
    bool m_cancelled = false;
};

} // namespace

// The record is added before the cancel settings are handed over. Only a cancellable progress
// takes them, and the swaps leave 0 and an empty function behind, so a queued cancel applies to
// one progress; a progress that cannot be cancelled leaves it for the next one that can.
std::unique_ptr<Prompts::Progress> ScriptedPrompts::progress(QWidget*, const QString& label, int steps,
                                                             bool cancellable) {
    m_progresses.push_back({label, steps, cancellable, {}});
    int cancelAfter = 0;
    std::function<bool(int, int)> cancelWhen;
    if (cancellable) {
        std::swap(cancelAfter, m_cancelAfter);
        std::swap(cancelWhen, m_cancelWhen);
    }
    return std::make_unique<ScriptedProgress>(m_progresses.back(), cancelAfter, std::move(cancelWhen));
}
