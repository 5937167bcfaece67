#include "forms/dialogs/AppIcon.h"

// The resources of a static library are registered by hand: nothing else would pull
// their object file into the program.
static bool registerResources() {
    Q_INIT_RESOURCE(appicon);
    return true;
}

QIcon appIcon() {
    static const bool registered = registerResources();
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillet-%1.png").arg(size), QSize(size, size));
    return icon;
}
