/*
 * Picks the local files out of a drag and takes file drags away from the widgets it watches,
 * through an event filter. The callback receives the files only when the drop completes; entering
 * and moving just accept the drag so the cursor shows a copy.
 */
#include "forms/main/FileDrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

QStringList draggedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    // Links that are not local files are skipped, so a drag carrying only those yields an empty
    // list.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

bool isTextFileName(const QString& file) { return file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive); }

FileDropTarget::FileDropTarget(QObject* parent, std::function<void(const QStringList&)> dropped)
    : QObject(parent), m_dropped(std::move(dropped)) {}

void FileDropTarget::watch(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

// Only a copy is accepted: a file manager told that its files were moved would delete them.
bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // event types.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = draggedFiles(drop->mimeData());
        // A drag without local files is left to the widget's own handling.
        if (files.isEmpty()) break;
        if (drop->possibleActions() & Qt::CopyAction) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Only the completed drop calls back.
            if (event->type() == QEvent::Drop) m_dropped(files);
        } else {
            drop->ignore();
        }
        // Both branches consume the event, so the watched widget never inserts a dragged file's
        // path as text.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
