#include "core/contents.h"

#include <algorithm>

#include "core/ansi.h"
#include "core/link_targets.h"
#include "core/mark_records.h"

namespace pdb {

std::vector<ContentsEntry> contentsEntries(const std::vector<Bookmark>& bookmarks, const std::string& documentName) {
    std::vector<Bookmark> sorted = bookmarks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.position < b.position; });
    std::vector<ContentsEntry> entries;
    for (const Bookmark& b : sorted) entries.push_back({b.caption, documentName, b.position});
    return entries;
}

ContentsText tableOfContents(const std::vector<ContentsEntry>& entries) {
    ContentsText contents;
    for (const ContentsEntry& entry : entries) {
        std::string line = entry.caption;
        for (char& c : line)
            if (ansi::isControlCharacter(ansi::toUnicode(uint8_t(c)))) c = ' ';
        line = ansi::trimBlanks(line);
        if (line.empty()) continue;
        contents.links.push_back(
            {int32_t(contents.text.size()), int32_t(line.size()), entry.targetPosition, entry.targetDocument});
        contents.text += line + '\n';
    }
    return contents;
}

Result<Document> seriesContents(const std::vector<std::string>& paths, const std::string& name) {
    std::vector<ContentsEntry> entries;
    for (const std::string& path : paths) {
        Result<DocumentMarks> marks = readDocumentMarks(path);
        if (!marks) return marks.error();
        const PdbHeader& header = marks->layout.header;
        if (!isTextDocument(header))
            return Error{errBadFileName, "The file is not a Palm text document: its type is not \"TEXt\".", path};
        if (namesDocument(header.name, name))
            return Error{errBadFileName,
                         "The document is named \"" + header.name +
                             "\" like the contents document: its links would point into the contents.",
                         path};
        const std::vector<ContentsEntry> own = contentsEntries(marks->bookmarks, header.name);
        entries.insert(entries.end(), own.begin(), own.end());
    }
    ContentsText contents = tableOfContents(entries);
    return Document{name, std::move(contents.text), {}, std::move(contents.links)};
}

}  // namespace pdb
