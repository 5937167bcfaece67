/*
 * Tests the program's dialog layer: turning filter strings into Qt filters, picking a saved file's
 * suffix, swapping the instance that Prompts::get() returns, the real help viewer and progress
 * dialog, and ScriptedPrompts. ScriptedPrompts answers prompts from steps queued with expect(),
 * taken in order, and records every prompt in shown(). The GuiTest fixture's `prompts` is what
 * Prompts::get() returns in the PromptsScript tests, so each test queues its steps before making
 * the calls. Plain TEST cases reach the real Prompts, except where they install a ScriptedPrompts
 * themselves.
 */
#include "GuiTestSupport.h"
#include "toolkit/Messages.h"

#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <gtest/gtest-spi.h>

#include <utility>
#include <vector>

namespace {

// A filter is description|patterns pairs joined by '|'. Patterns separated by ';' become
// space-separated inside parentheses, with repeats dropped, and the pairs are joined by ";;". For
// example "Books (*.pdb)|*.pdb|All Files|*.*" gives "Books (*.pdb);;All Files (*.*)". A bare
// description gets "(*)", and an empty filter stays empty.
TEST(PromptsFileFilter, BecomesQtFilters) {
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc", "Palm Database Files (*.pdb *.prc)"},
        {"Palm Database File (*.pdb)|*.pdb", "Palm Database File (*.pdb)"},
        {"Text Files (*.txt)|*.txt; *.txt", "Text Files (*.txt)"},
        {"Books (*.pdb)|*.pdb|All Files|*.*", "Books (*.pdb);;All Files (*.*)"},
        {"Plain|*.txt;*.text", "Plain (*.txt *.text)"},
        {"Anything", "Anything (*)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qtFileFilter(c.filter), c.expected) << "filter \"" << c.filter << '"';
}

// A saved name without a suffix of the dialog's filters takes the chosen filter's; one
// the user gave is kept, whichever filter is chosen.
TEST(PromptsSaveSuffix, TheChosenFilterGivesANameWithoutOneItsSuffix) {
    // The first argument is the dialog title, the third the default suffix and the fourth the
    // starting name; book has two filters, palm has one filter with two patterns, and any has a
    // "*.*" filter.
    const Prompts::FileDialog book{"Export", "EPUB Book (*.epub)|*.epub|HTML Page (*.html)|*.html", "epub", ""};
    const Prompts::FileDialog palm{"Save", "Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc", "pdb", ""};
    const Prompts::FileDialog any{"Save", "Text (*.txt)|*.txt|All Files|*.*", "txt", ""};
    // The dot in "Mr. Smith" and in "/d.v2" is not one of the dialog's suffixes, so ".html" is
    // still added. ".EPUB" matches regardless of case, and filter 7, past the end, gives ".epub".
    // With "*.*" chosen, "a.md" still gets the default ".txt", and palm's "a.txt" gets ".pdb".
    const struct {
        const Prompts::FileDialog& dialog;
        const char* file;
        int filter;
        const char* expected;
    } cases[] = {
        {book, "/d/Novel", 1, "/d/Novel.html"},
        {book, "/d/Novel", 0, "/d/Novel.epub"},
        {book, "/d/Novel.EPUB", 1, "/d/Novel.EPUB"},
        {book, "/d/Mr. Smith", 1, "/d/Mr. Smith.html"},
        {book, "/d.v2/Novel", 1, "/d.v2/Novel.html"},
        {book, "/d/Novel", 7, "/d/Novel.epub"},
        {palm, "/d/a.prc", 0, "/d/a.prc"},
        {palm, "/d/a.txt", 0, "/d/a.txt.pdb"},
        {any, "/d/a", 1, "/d/a.txt"},
        {any, "/d/a.md", 1, "/d/a.md.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withChosenSuffix(c.file, c.dialog, c.filter), c.expected) << c.file << " with filter " << c.filter;
}

TEST(PromptsInstall, GuardInstallsAndRestores) {
    Prompts* real = &Prompts::get();
    {
        ScriptedPrompts scripted;
        // While `use` lives, Prompts::get() returns `scripted`; leaving the block puts back the
        // instance that was current before.
        PromptsInstalled use(scripted);
        EXPECT_EQ(&Prompts::get(), &scripted);
        scripted.setControlKeyDown(true);
        EXPECT_TRUE(Prompts::get().controlKeyDown());
    }
    EXPECT_EQ(&Prompts::get(), real);
}

using PromptsScript = GuiTest;

// Each expect() queues one step: its kind, a check on the prompt's text (containing or exactly),
// and the answer to give.
TEST_F(PromptsScript, AnswersInOrderAndRecords) {
    prompts.expect(ScriptedPrompts::Message).containing("changes").answering(Prompts::Answer::No);
    prompts.expect(ScriptedPrompts::Input).exactly("Name:").giving("Alice");
    prompts.expect(ScriptedPrompts::Open).givingFiles({"/a.pdb", "/b.pdb"});
    prompts.expect(ScriptedPrompts::Save).giving("/c.pdb");
    // For a Help step the text checked is the help file path.
    prompts.expect(ScriptedPrompts::Help).exactly("/x/quillet.hlp");

    Prompts& p = Prompts::get();
    EXPECT_EQ(p.message(nullptr, "Save changes?", "Quillet", Prompts::Icon::Question, Prompts::Buttons::YesNoCancel),
              Prompts::Answer::No);
    EXPECT_EQ(p.inputBox(nullptr, "Name:", "Quillet", "Bob"), "Alice");
    EXPECT_EQ(p.openFiles(nullptr, {"Open", "Palm|*.pdb", "pdb", "/"}, true), QStringList({"/a.pdb", "/b.pdb"}));
    EXPECT_EQ(p.saveFile(nullptr, {"Save As", "Palm|*.pdb", "pdb", "c"}), "/c.pdb");
    p.showHelp(nullptr, "/x/quillet.hlp");

    // The help request is recorded too, so the five calls give five entries, in call order.
    ASSERT_EQ(prompts.shown().size(), 5u);
    const ScriptedPrompts::Shown& box = prompts.shown()[0];
    EXPECT_EQ(box.title, "Quillet");
    EXPECT_EQ(box.icon, Prompts::Icon::Question);
    EXPECT_EQ(box.buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_EQ(prompts.shown()[1].defaultText, "Bob");
    EXPECT_TRUE(prompts.shown()[2].several);
    EXPECT_EQ(prompts.shown()[3].fileDialog.title, "Save As");
    // Zero pending means every queued step was used up.
    EXPECT_EQ(prompts.pending(), 0u);
}

TEST_F(PromptsScript, ModalStepFillsTheDialog) {
    QDialog dialog;
    dialog.setWindowTitle("Link Setup");
    auto* edit = new QLineEdit(&dialog);
    // The running callback gets the dialog being shown, can fill its widgets, and its return value
    // becomes showModal's result.
    prompts.expect(ScriptedPrompts::Modal).exactly("Link Setup").running([](QDialog* shown) {
        shown->findChild<QLineEdit*>()->setText("filled");
        return int(QDialog::Accepted);
    });
    // returning() gives a fixed result without touching the dialog.
    prompts.expect(ScriptedPrompts::Modal).returning(QDialog::Rejected);

    EXPECT_EQ(Prompts::get().showModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "filled");
    EXPECT_EQ(Prompts::get().showModal(&dialog), QDialog::Rejected);
    // showModal also stores the result in the dialog itself.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(PromptsHelp, TheRealPromptsOpenTheViewerTheProgramHandsDown) {
    // Static so that the captureless lambda can record into it.
    static std::vector<std::pair<QWidget*, QString>> opened;
    Prompts::setHelpViewer([](QWidget* parent, const QString& helpFile) { opened.emplace_back(parent, helpFile); });
    QWidget owner;
    Prompts::get().showHelp(&owner, "/x/quillet.hlp");
    // Passing nullptr takes the viewer back, after which showHelp opens nothing.
    Prompts::setHelpViewer(nullptr);
    Prompts::get().showHelp(&owner, "/y/quillet.hlp");

    ASSERT_EQ(opened.size(), 1u) << "nothing opens once the viewer is taken back";
    EXPECT_EQ(opened[0].first, &owner);
    EXPECT_EQ(opened[0].second, "/x/quillet.hlp");
}

// The real progress: a window-modal dialog captioned "Quillet" that waits half a second
// before it shows, with a Cancel button only for work that may stop, and gone with it.
TEST(PromptsProgress, TheRealProgressIsAWindowModalDialogThatMayBeCancelled) {
    QWidget owner;
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable);
        // The progress dialog is a child of owner and is removed when the Progress object is
        // destroyed, as the check after reset shows.
        std::unique_ptr<Prompts::Progress> progress = Prompts::get().progress(&owner, "Working...", 10, cancellable);
        auto* dialog = owner.findChild<QProgressDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Quillet");
        EXPECT_EQ(dialog->labelText(), "Working...");
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->minimumDuration(), 500);
        EXPECT_EQ(dialog->maximum(), 10);
        EXPECT_EQ(dialog->findChild<QPushButton*>() != nullptr, cancellable);
        EXPECT_TRUE(progress->advance(3));
        // With a minimum duration of 500 ms, a dialog whose work has only just started is not yet
        // visible.
        EXPECT_FALSE(dialog->isVisible()) << "quick work shows no dialog";
        EXPECT_EQ(dialog->value(), 3);
        dialog->cancel();
        // After cancel(), advance reports false only for cancellable work; work that may not stop
        // ignores the cancel.
        EXPECT_EQ(progress->advance(4), !cancellable);
        progress.reset();
        EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);
    }
}

// askQuestion and tellUser both title their box "Quillet"; askQuestion uses the Question icon, and
// tellUser takes the caller's icon with an Ok button.
TEST_F(PromptsScript, ProgramMessagesAreTitledQuillet) {
    prompts.expect(ScriptedPrompts::Message).exactly("Go on?").answering(Prompts::Answer::No);
    prompts.expect(ScriptedPrompts::Message).exactly("Done.");

    EXPECT_EQ(askQuestion(nullptr, "Go on?", Prompts::Buttons::YesNoCancel), Prompts::Answer::No);
    tellUser(nullptr, "Done.", Prompts::Icon::Exclamation);

    ASSERT_EQ(prompts.shown().size(), 2u);
    for (const ScriptedPrompts::Shown& box : prompts.shown()) EXPECT_EQ(box.title, "Quillet");
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Question);
    EXPECT_EQ(prompts.shown()[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_EQ(prompts.shown()[1].icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(prompts.shown()[1].buttons, Prompts::Buttons::Ok);
}

TEST(PromptsScriptFailures, UnexpectedInteractionsFailAndCancel) {
    ScriptedPrompts scripted;
    Prompts::Answer answer = Prompts::Answer::Ok;
    // A message with nothing queued fails the test without stopping it and is answered with
    // Cancel.
    EXPECT_NONFATAL_FAILURE(
        answer = scripted.message(nullptr, "Surprise", "Quillet", Prompts::Icon::None, Prompts::Buttons::OkCancel),
        "Unexpected message box \"Surprise\": nothing more was expected");
    EXPECT_EQ(answer, Prompts::Answer::Cancel);

    scripted.expect(ScriptedPrompts::Message).answering(Prompts::Answer::Yes);
    QString text = "x";
    // A step of another kind at the head of the queue fails the call, which returns a null string;
    // the step stays queued for the next matching call.
    EXPECT_NONFATAL_FAILURE(text = scripted.inputBox(nullptr, "Name:", "Quillet", "d"), "expected a message box");
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(scripted.message(nullptr, "", "", Prompts::Icon::None, Prompts::Buttons::YesNo), Prompts::Answer::Yes)
        << "a step of another kind stays queued";

    scripted.expect(ScriptedPrompts::Save).containing("Save As").giving("/c.pdb");
    // A step of the right kind whose text check fails reports a failure, returns an empty string,
    // and is still used up.
    EXPECT_NONFATAL_FAILURE(text = scripted.saveFile(nullptr, {"Save", "", "", ""}),
                            "something containing \"Save As\"");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(scripted.pending(), 0u) << "a step with the wrong text is used up";
    // Failed prompts are recorded as well: surprise, input, message and save make four.
    EXPECT_EQ(scripted.shown().size(), 4u);

    // Destroying a ScriptedPrompts that still has an unused step reports that step as never shown.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts leftover;
            leftover.expect(ScriptedPrompts::Help);
        },
        "Expected help viewer never shown");
}

} // namespace
