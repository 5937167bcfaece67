#include <QApplication>

#include "ui/main/frmQuillet.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    frmQuillet window;
    window.show();
    return app.exec();
}
