/*
 * Keeps one help window, reused across calls through a guarded static pointer, that shows an HTML
 * help file in a QTextBrowser. showHelpContents creates the window on first use, records the file
 * and loads its top page. The browser's own history drives Back and Forward, and the two buttons
 * follow the browser's availability signals. A file that cannot be read clears the history and
 * shows an explanation in place of the page.
 */
#include "forms/dialogs/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "forms/dialogs/AppIcon.h"
#include "toolkit/twips.h"

namespace {

// A window with the help file in a browser and Contents, Back and Forward buttons above it.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent);

    // Shows the contents page (the top) of `helpFile`, or says that it cannot be read.
    void showContents(const QString& helpFile);

private:
    void showContents();
    QPushButton* addButton(QLayout* row, const QString& name, const QString& text);

    QTextBrowser* browser_;
    QString helpFile_;
};

// This is a top-level window even when it has a parent. It deletes itself when closed, and the
// QPointer in showHelpContents notices that.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("helpWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Quillet Help");
    setWindowIcon(appIcon());
    resize(twips::toPixelsX(8640), twips::toPixelsY(7920));

    auto* buttons = new QHBoxLayout;
    QPushButton* contents = addButton(buttons, "cmdContents", "&Contents");
    QPushButton* back = addButton(buttons, "cmdBack", "&Back");
    QPushButton* forward = addButton(buttons, "cmdForward", "&Forward");
    buttons->addStretch();

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    // Both buttons start disabled because the browser has no history yet; the availability signals
    // enable them once it has some.
    back->setEnabled(false);
    forward->setEnabled(false);
    // Contents reloads the file last given, from its top.
    connect(contents, &QPushButton::clicked, this, [this] { showContents(); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
}

QPushButton* HelpWindow::addButton(QLayout* row, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

void HelpWindow::showContents(const QString& helpFile) {
    helpFile_ = helpFile;
    showContents();
}

void HelpWindow::showContents() {
    const QFileInfo file(helpFile_);
    if (!file.isFile() || !file.isReadable()) {
        // Clearing the history leaves Back and Forward nothing to return to while the message is
        // shown.
        browser_->clearHistory();
        browser_->setHtml(QStringLiteral("<p>The help file \"%1\" cannot be read.</p>"
                                         "<p>It belongs in the folder of the program.</p>")
                              .arg(QDir::toNativeSeparators(helpFile_).toHtmlEscaped()));
        return;
    }
    // The help file is HTML whatever its name ends with.
    browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
}

}  // namespace

void showHelpContents(QWidget* parent, const QString& helpFile) {
    // The QPointer turns null when a closed window deletes itself, so the next call builds a new
    // window. An open window is reused and keeps the parent it was first given.
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow(parent);
    window->showContents(helpFile);
    window->show();
    // Raising and activating the window brings one that is already open to the front, over the
    // main window.
    window->raise();
    window->activateWindow();
}
