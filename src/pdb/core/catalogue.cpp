/*
 * Reads the header, and for bookmarks the mark records, of a document file without decoding its
 * text. documentName reads no more than the header's bytes and treats any file it cannot recognise
 * as no document. It fails only on a read error.
 */
#include "catalogue.h"

#include "ansi.h"
#include "recbuild.h"

namespace pdb {

Result<std::optional<std::string>> documentName(const std::string& path) {
    Result<FileStart> start = readFileStart(path, kPdbHeaderSize);
    if (!start) {
        // A missing file is a normal answer here: it gives no name rather than an error.
        if (start.error().number == errFileNotFound) return std::optional<std::string>();
        return start.error();
    }
    if (start->bytes.size() < kPdbHeaderSize) return std::optional<std::string>();
    Result<PdbHeader> header = readPdbHeader(start->bytes, path);
    // A header that does not parse is taken as a file of another kind; its error is dropped.
    if (!header || header->type != "TEXt") return std::optional<std::string>();
    return std::optional<std::string>(header->name);
}

Result<std::vector<Bookmark>> documentBookmarks(const std::string& path) {
    Result<MarkRecords> marks = readMarkRecords(path);
    if (!marks) return marks.error();
    std::vector<Bookmark> bookmarks;
    for (const MarkRecord& record : marks->records) {
        const MarkKind kind = markKind(record);
        // Links and dropped records are skipped, so the list holds only bookmarks that are whole.
        if (kind.link || kind.dropped()) continue;
        const Result<int32_t> position = palmLong(record.start.data() + 16);
        if (!position)
            return Error{position.error().number,
                         "Record " + std::to_string(record.index) + ": " + position.error().description, path};
        bookmarks.push_back({palmString(record.start.data(), kCaptionFieldSize), *position});
    }
    return bookmarks;
}

}  // namespace pdb
