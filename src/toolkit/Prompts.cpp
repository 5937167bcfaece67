#include "toolkit/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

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
    box.setNameFilter(qtFileFilter(setup.filter));
    box.setDefaultSuffix(setup.defaultSuffix);
    if (setup.initialPath.isEmpty()) return;
    const QFileInfo initial(setup.initialPath);
    if (initial.isDir()) {
        box.setDirectory(initial.absoluteFilePath());
        return;
    }
    if (initial.absoluteDir().exists()) box.setDirectory(initial.absolutePath());
    box.selectFile(initial.fileName());
}

QStringList runFileDialog(QWidget* parent, const Prompts::FileDialog& setup, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode fileMode) {
    QFileDialog box(parent, setup.title);
    box.setAcceptMode(mode);
    box.setFileMode(fileMode);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    prepare(box, setup);
    if (box.exec() != QDialog::Accepted) return {};
    return box.selectedFiles();
}

class DialogProgress : public Prompts::Progress {
public:
    DialogProgress(QWidget* parent, const QString& label, int steps, bool cancellable)
        : m_dialog(label, cancellable ? QStringLiteral("&Cancel") : QString(), 0, steps, parent),
          m_cancellable(cancellable) {
        m_dialog.setWindowTitle(QStringLiteral("Quillet"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        // The first value starts the clock by which the dialog decides to appear.
        m_dialog.setValue(0);
    }

    bool advance(int done) override {
        m_dialog.setValue(done);
        return !(m_cancellable && m_dialog.wasCanceled());
    }

private:
    QProgressDialog m_dialog;
    bool m_cancellable;
};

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
        if (!ok) return QString();
        return text.isNull() ? QString("") : text;
    }

    QStringList openFiles(QWidget* parent, const FileDialog& dialog, bool several) override {
        return runFileDialog(parent, dialog, QFileDialog::AcceptOpen,
                             several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }

    QString saveFile(QWidget* parent, const FileDialog& dialog) override {
        const QStringList chosen = runFileDialog(parent, dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    int showModal(QDialog* dialog) override { return dialog->exec(); }

    std::unique_ptr<Progress> progress(QWidget* parent, const QString& label, int steps, bool cancellable) override {
        return std::make_unique<DialogProgress>(parent, label, steps, cancellable);
    }

    void showHelp(QWidget* parent, const QString& helpFile) override {
        if (helpViewer) helpViewer(parent, helpFile);
    }

    bool controlKeyDown() override {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    }
};

Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::get() {
    static QtPrompts real;
    return installed ? *installed : real;
}

void Prompts::install(Prompts* prompts) {
    installed = prompts;
}

void Prompts::setHelpViewer(HelpViewer viewer) {
    helpViewer = viewer;
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (parts[i].trimmed().isEmpty()) continue;
        entries << qtFilterEntry(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
    }
    return entries.join(";;");
}

Prompts::FileDialog palmDatabaseFilesDialog(const QString& initialPath) {
    return {QStringLiteral("Palm Database Files..."), QStringLiteral("Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc"),
            QStringLiteral("pdb"), initialPath};
}
