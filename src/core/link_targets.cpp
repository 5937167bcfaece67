/*
 * Finds the files that are text documents linking to a given document name, and the files of a
 * folder that may be documents. linksTo() reads one file's marks and answers for that file.
 * filesLinkingTo() stops at the first file it cannot read, while readableFilesLinkingTo() collects
 * such failures and goes on.
 */
#include "core/link_targets.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/ansi.h"
#include "core/mark_records.h"

namespace fs = std::filesystem;

namespace pdb {

namespace {

// Whether the file at `path` is a text document other than `name` with a link to `name`.
Result<bool> linksTo(const std::string& path, const std::string& name) {
    Result<DocumentMarks> marks = readDocumentMarks(path);
    if (!marks) return marks.error();
    const PdbHeader& header = marks->layout.header;
    // A file of another type, or the named document itself, answers false rather than failing.
    if (!isTextDocument(header) || namesDocument(header.name, name)) return false;
    const auto& links = marks->links;
    return std::any_of(links.begin(), links.end(), [&](const Link& l) { return namesDocument(l.targetDocument, name); });
}

}  // namespace

bool namesDocument(const std::string& targetDocument, const std::string& name) {
    return ansi::equalsIgnoreCase(ansi::trimBlanks(targetDocument), name);
}

Result<std::vector<std::string>> documentFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string extension = it->path().extension().string();
        // The extension is uppercased with ansi::toUpper, so ".pdb", ".Pdb" and ".PDB" all match.
        for (char& c : extension) c = char(ansi::toUpper(uint8_t(c)));
        // A failed type check only leaves this entry out, because is_regular_file answers false.
        // The listing itself stops only on ec.
        std::error_code typeEc;
        if (name[0] != '.' && (extension == ".PDB" || extension == ".PRC") && it->is_regular_file(typeEc))
            files.push_back(it->path().string());
    }
    if (ec) {
        // Any error other than a missing folder or refused access is reported as errBadFileName.
        // The system's error number is kept in the Error as well.
        const int number = ec.value() == ENOENT ? errPathNotFound : ec.value() == EACCES ? errPermission : errBadFileName;
        return Error{number, "The folder cannot be listed: " + ec.message() + ".", folder, ec.value()};
    }
    // Sorting keeps the result independent of the order in which the directory lists its entries.
    std::sort(files.begin(), files.end());
    return files;
}

Result<std::vector<std::string>> filesLinkingTo(const std::vector<std::string>& paths, const std::string& name) {
    std::vector<std::string> linking;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        const Result<bool> links = linksTo(path, name);
        if (!links) return links.error();
        if (*links) linking.push_back(path);
    }
    return linking;
}

FilesLinking readableFilesLinkingTo(const std::vector<std::string>& paths, const std::string& name) {
    FilesLinking found;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        const Result<bool> links = linksTo(path, name);
        if (!links)
            found.unreadable.push_back(links.error());
        else if (*links)
            found.files.push_back(path);
    }
    return found;
}

}  // namespace pdb
