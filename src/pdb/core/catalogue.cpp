#include "catalogue.h"

#include "ansi.h"
#include "recbuild.h"

namespace pdb {

Result<std::optional<std::string>> documentName(const std::string& path) {
    Result<FileStart> start = readFileStart(path, kPdbHeaderSize);
    if (!start) {
        if (start.error().number == errFileNotFound) return std::optional<std::string>();
        return start.error();
    }
    if (start->bytes.size() < kPdbHeaderSize) return std::optional<std::string>();
    Result<PdbHeader> header = readPdbHeader(start->bytes, path);
    if (!header || header->type != "TEXt") return std::optional<std::string>();
    return std::optional<std::string>(header->name);
}

Result<std::vector<Bookmark>> documentBookmarks(const std::string& path) {
    Result<Bytes> file = readPdbFile(path);
    if (!file) return file.error();
    Result<PdbLayout> layout = walkPdb(*file, path);
    if (!layout) return layout.error();
    std::vector<Bookmark> bookmarks;
    for (size_t j = size_t(layout->textRecords) + 1; j < layout->records.size(); ++j) {
        const Bytes rec = recordBytes(*file, layout->records[j].offset, kBookmarkRecordSize);
        if (isLinkRecord(rec)) continue;
        const Result<int32_t> position = palmLong(rec.data() + 16);
        if (!position)
            return Error{position.error().number, "Record " + std::to_string(j) + ": " + position.error().description,
                         path};
        bookmarks.push_back({palmString(rec.data(), kCaptionFieldSize), *position});
    }
    return bookmarks;
}

}  // namespace pdb
