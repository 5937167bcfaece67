#pragma once
// A Prompts for tests: it answers from a queue of expected interactions, checks the text
// each one shows, and records everything it was asked, so that no test ever waits on a
// real modal window.
//
//     ScriptedPrompts prompts;
//     PromptsInstalled use(prompts);
//     prompts.expect(ScriptedPrompts::Message).containing("Save changes").answering(Prompts::Answer::No);
//     prompts.expect(ScriptedPrompts::Save).giving(dir + "/new.pdb");
//     prompts.expect(ScriptedPrompts::Save).giving(dir + "/page").choosingFilter("HTML Page (*.html)");
//     prompts.expect(ScriptedPrompts::Modal).running([](QDialog* d) { ...fill d...; return QDialog::Accepted; });
//     ... run the command ...
//     EXPECT_EQ(prompts.shown().size(), 2);
//
// Progress dialogs are not queued: each is recorded with the values it was advanced to,
// and cancelProgressAfter() or cancelProgressWhen() makes the next cancellable one answer
// "stop".
// An interaction of another kind than the next queued one, or whose text fails the check,
// is a test failure and is answered with Cancel (or nothing); steps still queued when the
// ScriptedPrompts is destroyed are failures too.

#include "toolkit/Prompts.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    enum Kind { Message, Input, Open, Save, Modal, Help };

    // One queued interaction and the answer to give.
    struct Step {
        explicit Step(Kind k) : kind(k) {}

        Kind kind;
        enum class Check { None, Contains, Exact } check = Check::None;
        QString expectedText;
        Answer answer = Answer::Ok;                // Message
        QString text;                              // Input, Save (null for Input = cancelled)
        QString filter;                            // Save: the description of the filter chosen; none: the first
        QStringList files;                         // Open
        std::function<int(QDialog*)> modal;        // Modal; none means Accepted

        Step& containing(const QString& part);     // the text shown contains `part`
        Step& exactly(const QString& whole);       // the text shown is `whole`
        Step& answering(Answer button);
        Step& giving(const QString& textOrFile);
        Step& givingFiles(const QStringList& chosen);
        Step& choosingFilter(const QString& description);
        Step& running(std::function<int(QDialog*)> fill);
        Step& returning(int resultCode);
    };

    // What the code under test asked. `text` is the message text, the input prompt, the
    // file dialog's title, the modal dialog's window title or the help file.
    struct Shown {
        Shown(Kind k, const QString& shownText, const QString& shownTitle = QString())
            : kind(k), text(shownText), title(shownTitle) {}

        Kind kind;
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        FileDialog fileDialog;   // Open and Save
        bool several = false;    // Open
        QString defaultText;     // Input
    };

    // A progress the code under test started, and the values it was advanced to.
    struct ProgressShown {
        QString label;
        int steps = 0;
        bool cancellable = false;
        std::vector<int> values;
        bool open = true;  // until the code under test is done with it
    };

    ~ScriptedPrompts() override;

    // Queues an interaction; refine it through the returned step.
    Step& expect(Kind kind);
    const std::vector<Shown>& shown() const { return m_shown; }
    std::size_t pending() const { return m_steps.size(); }
    void setControlKeyDown(bool down) { m_controlKeyDown = down; }
    // The next cancellable progress answers false from its `advances`-th advance on, as
    // when the user presses Cancel after that many steps.
    void cancelProgressAfter(int advances) { m_cancelAfter = advances; }
    // The next cancellable progress answers false from the first advance for which
    // `reached(done, steps)` holds, as when the user presses Cancel once the bar is there.
    void cancelProgressWhen(std::function<bool(int done, int steps)> reached) { m_cancelWhen = std::move(reached); }
    const std::deque<ProgressShown>& progresses() const { return m_progresses; }
    // The messages asked while a progress was open: a real progress dialog that comes up
    // then stands over the message and hides it.
    const QStringList& askedOverProgress() const { return m_askedOverProgress; }

    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override;
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QStringList openFiles(QWidget* parent, const FileDialog& dialog, bool several) override;
    SaveChoice chooseSaveFile(QWidget* parent, const FileDialog& dialog) override;
    int showModal(QDialog* dialog) override;
    void showHelp(QWidget* parent, const QString& helpFile) override;
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& label, int steps, bool cancellable) override;
    bool controlKeyDown() override { return m_controlKeyDown; }

    static const char* kindName(Kind kind);

private:
    // Records `shown` and takes the next step when it matches; nullptr after reporting a
    // failure otherwise.
    const Step* take(Shown shown);

    std::deque<Step> m_steps;
    std::vector<Shown> m_shown;
    Step m_current{Message}; // the step being answered
    bool m_controlKeyDown = false;
    std::deque<ProgressShown> m_progresses;
    QStringList m_askedOverProgress;
    int m_cancelAfter = 0;  // 0: no cancel queued
    std::function<bool(int, int)> m_cancelWhen;
};

// Installs a Prompts for the lifetime of the guard and then puts the previous one back.
class PromptsInstalled {
public:
    explicit PromptsInstalled(Prompts& prompts) : m_previous(&Prompts::get()) { Prompts::install(&prompts); }
    ~PromptsInstalled() { Prompts::install(m_previous); }
    PromptsInstalled(const PromptsInstalled&) = delete;
    PromptsInstalled& operator=(const PromptsInstalled&) = delete;

private:
    Prompts* m_previous;
};
