/*
 * Puts Prompts on Qt's standard dialogs: get() answers the QtPrompts below unless install put
 * another in its place. The file dialogs take the filter text of the common dialogs,
 * "description|patterns|...", turned into Qt's name filters by qtFileFilter and qtFilterEntry.
 * When the dialog is accepted, the chosen Qt filter is matched back to its pair in that text.
 * saveFile runs chooseSaveFile and then withChosenSuffix, which names the file by that pair's
 * suffixes. The help viewer is a plain function pointer that setHelpViewer stores and showHelp
 * calls.
 */
#include "toolkit/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// Icon::None, and any value outside the enum, give a box with no icon.
QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Critical: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    case Prompts::Icon::Exclamation: return QMessageBox::Warning;
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompts::Buttons buttons) {
    switch (buttons) {
    case Prompts::Buttons::Ok: return QMessageBox::Ok;
    case Prompts::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Any button other than OK, Yes or No, Cancel among them, reads as Cancel.
Prompts::Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return Prompts::Answer::Ok;
    case QMessageBox::Yes: return Prompts::Answer::Yes;
    case QMessageBox::No: return Prompts::Answer::No;
    default: return Prompts::Answer::Cancel;
    }
}

// "Description (*.a; *.b)" and "*.a; *.b" become "Description (*.a *.b)", the form from
// which Qt reads the patterns.
QString qtFilterEntry(const QString& description, const QString& patterns) {
    // Drops the description's own parenthesised patterns, so that they come only from `patterns`;
    // with no pattern left the entry reads "*". For example, ("Text", "") gives "Text (*)".
    QString name = description.trimmed();
    if (name.endsWith(')') && name.contains('(')) name = name.left(name.lastIndexOf('(')).trimmed();
    QStringList list;
    for (const QString& pattern : patterns.split(';', Qt::SkipEmptyParts)) list << pattern.trimmed();
    list.removeAll(QString());
    list.removeDuplicates();
    if (list.isEmpty()) list << "*";
    return name + " (" + list.join(' ') + ')';
}

// A file dialog set up from `setup`: filter, default suffix, and the initial folder or
// proposed file name.
void prepare(QFileDialog& box, const Prompts::FileDialog& setup) {
    // Entries with a blank description are left out of the Qt filter.
    box.setNameFilter(qtFileFilter(setup.filter));
    // A saved name takes its suffix from the chosen filter (withChosenSuffix), which Qt's
    // default suffix would come before.
    if (box.acceptMode() == QFileDialog::AcceptOpen) box.setDefaultSuffix(setup.defaultSuffix);
    // With no initial path, the dialog opens where Qt chooses.
    if (setup.initialPath.isEmpty()) return;
    const QFileInfo initial(setup.initialPath);
    if (initial.isDir()) {
        box.setDirectory(initial.absoluteFilePath());
        return;
    }
    // The file name is proposed even when its folder is missing; the folder is set only when it
    // exists.
    if (initial.absoluteDir().exists()) box.setDirectory(initial.absolutePath());
    box.selectFile(initial.fileName());
}

// The files chosen (none when cancelled) and the place of the chosen filter.
std::pair<QStringList, int> runFileDialog(QWidget* parent, const Prompts::FileDialog& setup,
                                          QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
    QFileDialog box(parent, setup.title);
    box.setAcceptMode(mode);
    box.setFileMode(fileMode);
    // No overwrite question here: the callers ask it themselves.
    box.setOption(QFileDialog::DontConfirmOverwrite);
    prepare(box, setup);
    // Cancelled: no files and filter 0.
    if (box.exec() != QDialog::Accepted) return {};
    // The chosen entry's place among the description and pattern pairs of `setup.filter`.
    const QStringList parts = setup.filter.split('|');
    int filter = 0;
    // Each pair is rebuilt as Qt shows it and compared with Qt's selected filter, and the last
    // match wins. For example, with "A (*.a)|*.a|B (*.b)|*.b" and "B (*.b)" chosen, i is 2 and the
    // filter is 1. When nothing matches, 0 stays.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (qtFilterEntry(parts[i], parts[i + 1]) == box.selectedNameFilter()) filter = int(i / 2);
    return {box.selectedFiles(), filter};
}

// The suffixes that the patterns of a filter entry name: "*.a; *.b" gives "a" and "b";
// "*", "*.*" and other wildcards name none.
QStringList suffixesOf(const QString& patterns) {
    // "*.pdb; *.prc" gives "pdb" and "prc". "*.tar.gz" gives "tar.gz". "*.*" gives nothing,
    // because its suffix holds '*'.
    QStringList suffixes;
    for (const QString& pattern : patterns.split(';', Qt::SkipEmptyParts)) {
        const QString p = pattern.trimmed();
        const QString suffix = p.mid(2);
        if (p.startsWith("*.") && !suffix.isEmpty() && !suffix.contains('*') && !suffix.contains('?') &&
            !suffix.contains('['))
            suffixes << suffix;
    }
    return suffixes;
}

class DialogProgress : public Prompts::Progress {
public:
    // A null button text leaves the dialog with no Cancel button.
    DialogProgress(QWidget* parent, const QString& label, int steps, bool cancellable)
        : m_dialog(label, cancellable ? QStringLiteral("&Cancel") : QString(), 0, steps, parent),
          m_cancellable(cancellable) {
        m_dialog.setWindowTitle(QStringLiteral("Quillet"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        // With no auto reset or close, reaching `steps` neither hides nor resets the dialog; it
        // goes only when the Progress is destroyed.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        // The first value starts the clock by which the dialog decides to appear.
        m_dialog.setValue(0);
    }

    bool advance(int done) override {
        m_dialog.setValue(done);
        // setValue passes over a value the bar already shows: a shown dialog must still
        // paint and take the Cancel click while the work stays at one step.
        if (m_dialog.isVisible()) QCoreApplication::processEvents();
        // Work that cannot be cancelled always goes on.
        return !(m_cancellable && m_dialog.wasCanceled());
    }

private:
    QProgressDialog m_dialog;
    bool m_cancellable;
};

// Null until setHelpViewer is called, and then showHelp does nothing.
Prompts::HelpViewer helpViewer = nullptr;

class QtPrompts : public Prompts {
public:
    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override {
        QMessageBox box(boxIcon(icon), title, text, boxButtons(buttons), parent);
        return answerOf(box.exec());
    }

    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
        // Cancel gives a null string. An accepted empty entry gives a non-null "", so that callers
        // can tell the two apart.
        if (!ok) return QString();
        return text.isNull() ? QString("") : text;
    }

    QStringList openFiles(QWidget* parent, const FileDialog& dialog, bool several) override {
        return runFileDialog(parent, dialog, QFileDialog::AcceptOpen,
                             several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
            .first;
    }

    SaveChoice chooseSaveFile(QWidget* parent, const FileDialog& dialog) override {
        const auto [chosen, filter] = runFileDialog(parent, dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
        // The first selected file, or a null string when cancelled.
        return {chosen.isEmpty() ? QString() : chosen.first(), filter};
    }

    int showModal(QDialog* dialog) override { return dialog->exec(); }

    std::unique_ptr<Progress> progress(QWidget* parent, const QString& label, int steps, bool cancellable) override {
        return std::make_unique<DialogProgress>(parent, label, steps, cancellable);
    }

    void showHelp(QWidget* parent, const QString& helpFile) override {
        if (helpViewer) helpViewer(parent, helpFile);
    }

    bool controlKeyDown() override {
        // Reads the keyboard as it is now, not the modifiers of the last event.
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    }
};

// Not owned; null means the real implementation.
Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::get() {
    // Made on the first call and kept for the rest of the run.
    static QtPrompts real;
    return installed ? *installed : real;
}

void Prompts::install(Prompts* prompts) {
    installed = prompts;
}

void Prompts::setHelpViewer(HelpViewer viewer) {
    helpViewer = viewer;
}

QString Prompts::saveFile(QWidget* parent, const FileDialog& dialog) {
    const SaveChoice chosen = chooseSaveFile(parent, dialog);
    return chosen.file.isEmpty() ? QString() : withChosenSuffix(chosen.file, dialog, chosen.filter);
}

// Filter k's patterns are parts[2k + 1], so that i / 2 is the filter's place. For example, with
// "Palm (*.pdb; *.prc)|*.pdb; *.prc", filter 0 and "book", the result is "book.pdb". "book.PRC" is
// kept, because the suffix check ignores letter case. A chosen filter such as "*.*", which lists
// no suffix, takes the default suffix instead. A path with no file name is left as it is.
QString withChosenSuffix(const QString& file, const Prompts::FileDialog& dialog, int filter) {
    const QStringList parts = dialog.filter.split('|');
    QStringList listed, chosen;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QStringList suffixes = suffixesOf(parts[i]);
        listed << suffixes;
        if (i / 2 == filter) chosen = suffixes;
    }
    const QString name = QFileInfo(file).fileName();
    for (const QString& suffix : listed)
        if (name.endsWith('.' + suffix, Qt::CaseInsensitive)) return file;
    const QString suffix = chosen.isEmpty() ? dialog.defaultSuffix : chosen.first();
    return suffix.isEmpty() || name.isEmpty() ? file : file + '.' + suffix;
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // A pair with a blank description is skipped. A last description with no patterns gets "*"
        // from qtFilterEntry.
        if (parts[i].trimmed().isEmpty()) continue;
        entries << qtFilterEntry(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
    }
    return entries.join(";;");
}

Prompts::FileDialog palmDatabaseFilesDialog(const QString& initialPath) {
    return {QStringLiteral("Palm Database Files..."), QStringLiteral("Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc"),
            QStringLiteral("pdb"), initialPath};
}
