#include <QApplication>

#include <csignal>

#include "ui/Prompts.h"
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
    Prompts::setHelpViewer(showHelpContents);
    frmQuillet window;
    window.show();
    return app.exec();
}
