#include <QApplication>

#include "ui/Prompts.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/main/frmQuillet.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    Prompts::setHelpViewer(showHelpContents);
    frmQuillet window;
    window.show();
    return app.exec();
}
