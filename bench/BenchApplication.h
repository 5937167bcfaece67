#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include "settings/Settings.h"

// The application a benchmark of the main window runs in: the offscreen platform unless
// QT_QPA_PLATFORM names another, no font warnings, and the window's settings kept in a
// temporary folder instead of the user's. Lives for the whole of main().
class BenchApplication {
public:
    BenchApplication(int& argc, char** argv) : app(chooseEnvironment(argc), argv) { redirectSettings(settings.path()); }

private:
    // Runs before QApplication reads the environment.
    static int& chooseEnvironment(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
        return argc;
    }

    QApplication app;
    QTemporaryDir settings;
};
