/*
 * Turns typed or native paths into Qt's clean absolute form, finds the drive root that holds a
 * path, and tests a directory by opening a std::filesystem listing on it. A failed listing's error
 * message becomes the text shown to the user. nearestDirectory climbs from a path to its parents
 * until it finds a listable directory or reaches the root, and driveOf picks the longest matching
 * root, so a mount point inside another root wins.
 */
#include "forms/dialogs/DirectoryPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "toolkit/QtStrings.h"

#include <filesystem>
#include <system_error>

namespace {

// A root that already ends in '/', such as "/" or "C:/", is a plain prefix. Any other root must be
// the path itself or be followed by '/', so "/mnt/a" does not hold "/mnt/ab".
bool holds(const QString& root, const QString& path) {
    if (root.endsWith('/')) return path.startsWith(root, kPathCase);
    return samePath(path, root) || path.startsWith(root + '/', kPathCase);
}

}  // namespace

QStringList driveRoots() {
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
    roots.removeDuplicates();
    roots.sort(kPathCase);
    return roots;
}

QString driveOf(const QString& path, const QStringList& roots) {
    const QString qtPath = QDir::fromNativeSeparators(path);
    QString best;
    for (const QString& root : roots)
        if (root.size() > best.size() && holds(root, qtPath)) best = root;
    return best;
}

QString absolutePath(const QString& text) {
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(text)).absolutePath());
}

QString directoryProblem(const QString& path) {
    std::error_code error;
    // The error_code form of the constructor reports a failure in `error` instead of throwing.
    std::filesystem::directory_iterator listing(std::filesystem::path(path.toStdU16String()), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

QString nearestDirectory(const QString& path) {
    for (QString dir = path;; dir = QFileInfo(dir).absolutePath()) {
        if (directoryProblem(dir).isEmpty()) return dir;
        // The root is its own parent, so without this stop the loop would test the root forever.
        if (QFileInfo(dir).isRoot()) return {};
    }
}

QString directoryBoxText(const QString& dir) {
    QString text = QDir::toNativeSeparators(dir);
    // Windows users get the path in lower case. Paths on the other systems keep their case:
    // there lower-casing could name another folder, or none at all.
    if (kPathCase == Qt::CaseInsensitive) text = text.toLower();
    if (!text.endsWith(QDir::separator())) text += QDir::separator();
    return text;
}
