#pragma once
// Everything modal goes through Prompts: message boxes, the input box, the file dialogs,
// our own dialogs shown modally, the help viewer, and the state of the Ctrl key. The
// program installs the real Qt implementation; tests install a scripted one, so no test
// ever waits on a real modal window.

#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

class Prompts {
public:
    // Icons with the message-box style numbers the error reporter returns.
    enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct FileDialog {
        QString title;
        QString filter;        // "Description (*.a; *.b)|*.a; *.b", as many pairs as needed
        QString defaultSuffix; // without the dot
        QString initialPath;   // a folder, or a file name to propose
    };

    // A long piece of work shown in a progress dialog.
    class Progress {
    public:
        virtual ~Progress() = default;
        // Shows that `done` of the steps are done; false once the user has asked to stop.
        virtual bool advance(int done) = 0;
    };

    virtual ~Prompts() = default;

    virtual Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;
    // The text entered, or a null QString when the user cancelled.
    virtual QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // The chosen files; empty when the user cancelled.
    virtual QStringList openFiles(QWidget* parent, const FileDialog& dialog, bool several) = 0;
    // What a save dialog gave: the file as the user named it, and the filter chosen for
    // it (its place among the dialog's filters, counting from 0).
    struct SaveChoice {
        QString file;       // empty when the user cancelled
        int filter = 0;
    };
    // The dialog itself; the program calls saveFile().
    virtual SaveChoice chooseSaveFile(QWidget* parent, const FileDialog& dialog) = 0;
    // The chosen file (withChosenSuffix), or an empty string when the user cancelled.
    // Asks nothing about overwriting: the callers ask that themselves.
    QString saveFile(QWidget* parent, const FileDialog& dialog);
    // Shows one of our own dialogs modally and returns its result code.
    virtual int showModal(QDialog* dialog) = 0;
    // Starts showing work of `steps` steps in a window-modal dialog captioned "Quillet",
    // with a Cancel button when `cancellable`. The dialog appears only once the work looks
    // like lasting more than about half a second, and goes when the Progress is destroyed.
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& label, int steps,
                                               bool cancellable) = 0;
    // The real implementation opens the help viewer installed with setHelpViewer.
    virtual void showHelp(QWidget* parent, const QString& helpFile) = 0;
    virtual bool controlKeyDown() = 0;

    // The implementation in use; the real one unless a test installed another.
    static Prompts& get();
    // Installs `prompts` (not owned); nullptr puts the real one back.
    static void install(Prompts* prompts);

    // The help viewer belongs to the forms; the program hands it down at start-up.
    // Until then, or after nullptr, the real showHelp shows nothing.
    using HelpViewer = void (*)(QWidget* parent, const QString& helpFile);
    static void setHelpViewer(HelpViewer viewer);
};

// The open dialog for Palm database files, as Open and the Link Setup dialog show it,
// starting in the folder `initialPath` (or the dialog's own choice when empty).
Prompts::FileDialog palmDatabaseFilesDialog(const QString& initialPath = QString());

// The filter text of the common dialogs ("Text|pattern|...") in Qt's form.
QString qtFileFilter(const QString& filter);

// `file` as a save dialog with `dialog`'s filters, of which the `filter`-th was chosen,
// gives it: a name that ends in none of the suffixes the filters list ("*.epub") takes the
// chosen filter's first suffix, or the default suffix when that filter lists none.
QString withChosenSuffix(const QString& file, const Prompts::FileDialog& dialog, int filter);
