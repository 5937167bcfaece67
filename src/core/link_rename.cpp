#include "core/link_rename.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/ansi.h"
#include "core/io/file_access.h"
#include "core/io/file_replace.h"
#include "core/mark_records.h"
#include "core/pdb_walk.h"
#include "core/recbuild.h"

namespace pdb {
namespace {

// A link that the reader keeps (a cut one only when its target name is whole) whose
// target, stripped of blanks, is `oldName` without regard to case.
bool targets(const MarkRecord& record, const std::string& oldName) {
    const MarkKind kind = markKind(record);
    if (!kind.link || kind.dropped()) return false;
    const std::string target =
        ansi::trimBlanks(palmString(record.start.data() + kLinkTargetFieldOffset, kNameFieldSize));
    return ansi::equalsIgnoreCase(target, oldName);
}

Error nothingWritten(Error e) {
    e.description += " No file was written.";
    return e;
}

// The new content of the file at `path` with every matching target field rewritten; a
// field cut short by the end of the file is rewritten as far as the file goes.
Result<Bytes> renamedContent(const std::string& path, const std::string& oldName, const std::string& field) {
    Result<Bytes> file = readPdbFile(path);
    if (!file) return file.error();
    Result<PdbLayout> layout = walkPdb(*file, path);
    if (!layout) return layout.error();
    Bytes& bytes = *file;
    for (const MarkRecord& record : markRecords(bytes, *layout)) {
        if (!targets(record, oldName)) continue;
        // A field cut short by the end of its record is rewritten only as far as the
        // record goes: the bytes after it belong to the next record, or lie past the end.
        const cRecordDescriptor& entry = layout->records[record.index];
        const size_t start = size_t(entry.offset) + kLinkTargetFieldOffset;
        const size_t end = std::min({bytes.size(), size_t(entry.offset) + size_t(entry.length), start + kNameFieldSize});
        if (start < end) std::copy_n(field.begin(), end - start, bytes.begin() + int64_t(start));
    }
    return file;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string linkTargetField(const std::string& newName) {
    std::string field(kNameFieldSize, ' ');
    const std::string named = newName + '\0';
    std::copy_n(named.begin(), std::min(named.size(), kNameFieldSize), field.begin());
    return field;
}

Status renameLinkTargets(const std::vector<std::string>& paths, const std::string& oldName,
                         const std::string& newName) {
    const std::string field = linkTargetField(newName);
    std::vector<FileWrite> writes;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // The records after the text tell whether the file needs changing at all.
        Result<MarkRecords> marks = readMarkRecords(path);
        if (!marks) return nothingWritten(marks.error());
        const auto& records = marks->records;
        if (std::none_of(records.begin(), records.end(), [&](const MarkRecord& r) { return targets(r, oldName); }))
            continue;
        // The same file listed twice, under one path or two, is written once.
        if (std::any_of(writes.begin(), writes.end(), [&](const FileWrite& w) { return sameFile(w.path, path); }))
            continue;
        Result<Bytes> content = renamedContent(path, oldName, field);
        if (!content) return nothingWritten(content.error());
        writes.push_back({path, std::move(*content)});
    }
    return replaceFiles(writes);
}

}  // namespace pdb
