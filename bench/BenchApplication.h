#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include "core/io/huge_pages.h"
#include "service/Settings.h"

// The application a benchmark of the main window runs in: the offscreen platform unless
// QT_QPA_PLATFORM names another, no font warnings, large buffers mapped as the program
// maps them, and the window's settings kept in a temporary folder instead of the
// user's. Lives for the whole of main().
class BenchApplication {
public:
    BenchApplication(int& argc, char** argv) : app(prepareProcess(argc), argv) { redirectSettings(settings.path()); }

private:
    // Runs before QApplication is made, since it reads the environment.
    static int& prepareProcess(int& argc) {
        pdb::mapLargeBuffersApart();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
        return argc;
    }

    QApplication app;
    QTemporaryDir settings;
};
