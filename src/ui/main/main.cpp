#include <QApplication>
#include <QCommandLineParser>

#include <csignal>

#include "ui/Prompts.h"
#include "ui/dialogs/AppIcon.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/main/frmQuillet.h"

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit a save then fails with EFBIG and reports it, rather than the
    // signal ending the program and leaving its temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(QUILLET_VERSION_MAJOR)
                                            .arg(QUILLET_VERSION_MINOR)
                                            .arg(QUILLET_VERSION_PATCH));
    // The desktop entry quillet.desktop: desktops take the window's icon and name from it.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    QApplication::setWindowIcon(appIcon());

    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(QStringLiteral("Makes and edits PalmDOC e-books."));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
    commandLine.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Palm documents (.pdb, .prc) to open."),
                                      QStringLiteral("[files...]"));
    commandLine.process(app);

    Prompts::setHelpViewer(showHelpContents);
    frmQuillet window;
    window.show();
    // The files open as with Open, once the window has been laid out and shown.
    const QStringList files = commandLine.positionalArguments();
    QMetaObject::invokeMethod(&window, [&window, files] { window.openDocuments(files); }, Qt::QueuedConnection);
    return app.exec();
}
