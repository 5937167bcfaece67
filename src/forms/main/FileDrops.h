#pragma once
// Files dragged onto the main window from a file manager. The editor and the line editors
// take dropped text themselves, and would type a dropped file's path into the text; a
// FileDropTarget watching them, and the window, takes every drag that carries files instead.

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;

// The local files a drag carries, in its order; empty when it carries none.
QStringList draggedFiles(const QMimeData* data);

// True for a name that ends in ".txt", in any letter case.
bool isTextFileName(const QString& file);

class FileDropTarget : public QObject {
public:
    // `dropped` receives the files of each drop on a watched widget.
    FileDropTarget(QObject* parent, std::function<void(const QStringList&)> dropped);

    // Takes the drags of files over `widget` from it, and lets it take them at all.
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> m_dropped;
};
