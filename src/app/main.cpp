#include <QApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstring>

#include "core/io/huge_pages.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/AppIcon.h"
#include "forms/dialogs/HelpWindow.h"
#include "forms/main/frmQuillet.h"

namespace {

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(QUILLET_VERSION_MAJOR)
                                                .arg(QUILLET_VERSION_MINOR)
                                                .arg(QUILLET_VERSION_PATCH));
}

// Reads the command line; --help and --version print their answer and end the program.
QStringList documentArguments(const QCoreApplication& app) {
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(QStringLiteral("Makes and edits PalmDOC e-books."));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
    commandLine.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Palm documents (.pdb, .prc) to open."),
                                      QStringLiteral("[files...]"));
    commandLine.process(app);
    return commandLine.positionalArguments();
}

// True when the command line asks for help or the version, which need no window system.
bool asksForHelpOrVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit a save then fails with EFBIG and reports it, rather than the
    // signal ending the program and leaving its temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    pdb::mapLargeBuffersApart();
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        nameApplication();
        documentArguments(app);
    }
    QApplication app(argc, argv);
    nameApplication();
    // The desktop entry quillet.desktop: desktops take the window's icon and name from it.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    QApplication::setWindowIcon(appIcon());
    const QStringList files = documentArguments(app);

    Prompts::setHelpViewer(showHelpContents);
    frmQuillet window;
    window.show();
    // The files open as with Open, once the window has been laid out and shown.
    QMetaObject::invokeMethod(&window, [&window, files] { window.openDocuments(files); }, Qt::QueuedConnection);
    return app.exec();
}
