#include "core/catalogue.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/ansi.h"
#include "core/palm_values.h"
#include "core/recbuild.h"

namespace fs = std::filesystem;

namespace pdb {

namespace {

CatalogueEntry notDocument(std::string why) { return {std::nullopt, std::move(why)}; }

// Why a path that opens as no file is no document: a folder, a link whose target is
// gone, or nothing at all (perhaps not even the folder it names).
CatalogueEntry noFile(const Error& error, const std::string& path) {
    if (error.systemError == EISDIR) return notDocument("it is a folder, not a file");
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return notDocument("it is a link to a file that does not exist");
    return notDocument("it does not exist");
}

// The four type bytes as text, each byte outside printable ASCII shown as "?".
std::string printableType(const std::string& type) {
    std::string shown;
    for (const char c : type) shown += c >= 0x20 && c < 0x7f ? c : '?';
    return shown;
}

}  // namespace

Result<CatalogueEntry> examineFile(const std::string& path) {
    Result<FileStart> start = readFileStart(path, kPdbHeaderSize);
    if (!start) {
        const int number = start.error().number;
        if (number == errFileNotFound || number == errPathNotFound) return noFile(start.error(), path);
        return start.error();
    }
    const Bytes& head = start->bytes;
    if (head.size() < kPdbHeaderSize)
        return notDocument("it is too short for a Palm database, " + std::to_string(head.size()) +
                           (head.size() == 1 ? " byte" : " bytes"));
    // A whole header fails to read only on a record count past a signed 16-bit number.
    Result<PdbHeader> header = readPdbHeader(head, path);
    if (!header)
        return notDocument("it counts " + std::to_string(readU16(head.data() + 76)) + " records, more than the " +
                           std::to_string(kMaxRecordCount) + " a Palm database can hold");
    if (!isTextDocument(*header))
        return notDocument("it is not a Palm text document: its type is \"" + printableType(header->type) +
                           "\", not \"TEXt\"");
    return CatalogueEntry{header->name, std::string()};
}

Result<std::optional<std::string>> documentName(const std::string& path) {
    Result<CatalogueEntry> entry = examineFile(path);
    if (!entry) return entry.error();
    return entry->name;
}

Result<std::vector<Bookmark>> documentBookmarks(const std::string& path) {
    Result<MarkRecords> marks = readMarkRecords(path);
    if (!marks) return marks.error();
    std::vector<Bookmark> bookmarks;
    for (const MarkRecord& record : marks->records) {
        const MarkKind kind = markKind(record);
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
