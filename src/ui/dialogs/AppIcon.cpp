#include "ui/dialogs/AppIcon.h"

// The resources of a static library are registered by hand: nothing else would pull
// their object file into the program.
static bool registerResources() {
    Q_INIT_RESOURCE(appicon);
    return true;
}

QIcon appIcon() {
    static const bool registered = registerResources();
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/icons/quillet.png"));
}
