#pragma once
// Paths for the directory dialog and the Load File dialog's Directory box. Paths go in and
// out in either separator form; drive roots are given in Qt's form ('/').

#include <QString>
#include <QStringList>

// The drives to choose from: the root of the file system and the roots of the mounted
// volumes that are valid and ready, sorted, each once.
QStringList driveRoots();

// Of `roots`, the longest that holds the absolute path `path`; empty when none does.
QString driveOf(const QString& path, const QStringList& roots);

// `text` as a clean absolute path in Qt's form; a relative text is taken from the current
// directory.
QString absolutePath(const QString& text);

// Empty when `path` is a directory whose entries can be listed; otherwise the system's
// description of why not ("No such file or directory", "Permission denied", ...).
QString directoryProblem(const QString& path);

// The nearest of the absolute path `path` and its ancestors that is a directory whose
// entries can be listed; empty when none is.
QString nearestDirectory(const QString& path);

// The Directory box's text for the chosen directory `dir`: ending in the platform's
// separator, so that file names can be joined to it directly.
QString directoryBoxText(const QString& dir);
