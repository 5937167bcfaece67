// The file service's operations on a whole series or folder: contents documents, and links
// in other documents that follow a document's name and text.

#include <QFile>
#include <QFileInfo>

#include "core/contents.h"
#include "core/document.h"
#include "core/link_follow.h"
#include "core/link_rename.h"
#include "core/link_targets.h"
#include "service/cRuroRAR.h"
#include "toolkit/AnsiText.h"

bool cRuroRAR::DocumentWriteContents(const QString& FileName, const QStringList& Files, const QString& Name) {
    const auto contents = pdb::seriesContents(localPaths(Files), ansitext::fromQString(Name));
    if (!contents) {
        report(contents.error(), "DocumentWriteContents");
        return false;
    }
    return DocumentWrite(FileName, *contents);
}

std::optional<QStringList> cRuroRAR::DocumentsLinkingTo(const QString& Folder, const QStringList& Files,
                                                        const QString& Name) {
    std::vector<std::string> paths;
    if (!Folder.isEmpty()) {
        const auto inFolder = pdb::documentFilesIn(localPath(Folder));
        if (!inFolder) {
            report(inFolder.error(), "DocumentsLinkingTo");
            return std::nullopt;
        }
        paths = *inFolder;
    }
    for (std::string& path : localPaths(Files))
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    // A file that cannot be read now (gone, a folder, damaged) is passed over: it stops no
    // save, and only the log tells of it.
    const pdb::FilesLinking linking = pdb::readableFilesLinkingTo(paths, ansitext::fromQString(Name));
    for (const pdb::Error& error : linking.unreadable) report(error, "DocumentsLinkingTo", false);
    QStringList files;
    for (const std::string& path : linking.files) files << QFile::decodeName(path.c_str());
    return files;
}

bool cRuroRAR::DocumentMoveLinkTargets(const QStringList& Files, const QString& Name,
                                       const std::vector<pdb::TextEdit>& Edits) {
    const pdb::Status moved =
        pdb::moveLinkTargets(localPaths(Files), ansitext::fromQString(Name), pdb::positionMapThrough(Edits));
    if (!moved) report(moved.error(), "DocumentMoveLinkTargets");
    return bool(moved);
}
