#include "core/link_rewrite.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "core/io/file_replace.h"
#include "core/link_targets.h"
#include "core/mark_records.h"
#include "core/pdb_walk.h"
#include "core/recbuild.h"

namespace pdb {
namespace {

// A link that the reader keeps (a cut one only when its target name is whole) whose
// target names `targetName`.
bool targets(const MarkRecord& record, const std::string& targetName) {
    const MarkKind kind = markKind(record);
    if (!kind.link || kind.dropped()) return false;
    return namesDocument(palmString(record.start.data() + kLinkTargetFieldOffset, kNameFieldSize), targetName);
}

// The changed start of each record `change` changes, by the record's index; empty when
// it changes none.
std::vector<std::pair<size_t, Bytes>> changedRecords(const std::vector<MarkRecord>& records,
                                                     const std::string& targetName, const LinkRecordChange& change) {
    std::vector<std::pair<size_t, Bytes>> changed;
    for (const MarkRecord& record : records) {
        if (!targets(record, targetName)) continue;
        Bytes start = record.start;
        change(start);
        if (start != record.start) changed.emplace_back(record.index, std::move(start));
    }
    return changed;
}

Error nothingWritten(Error e) {
    e.description += " No file was written.";
    return e;
}

// Whether a file that fails to be read with `error` is passed over: it is when the caller
// collects such failures in `unreadable`, which then takes it.
bool passedOver(const Error& error, std::vector<Error>* unreadable) {
    if (unreadable) unreadable->push_back(error);
    return unreadable != nullptr;
}

// The new content of the file at `path`, with the version of the file it was made from.
// A record cut short is rewritten only as far as it goes: the bytes after it belong to
// the next record, or lie past the end.
Result<FileWrite> changedContent(const std::string& path, const std::string& targetName,
                                 const LinkRecordChange& change) {
    Result<Bytes> file = readPdbFile(path);
    if (!file) return file.error();
    Result<FileVersion> version = fileVersion(path, *file);
    if (!version) return version.error();
    Result<PdbLayout> layout = walkPdb(*file, path);
    if (!layout) return layout.error();
    Bytes& bytes = *file;
    for (const auto& [index, start] : changedRecords(markRecords(bytes, *layout), targetName, change)) {
        const cRecordDescriptor& entry = layout->records[index];
        const size_t from = size_t(entry.offset);
        const size_t end = std::min({bytes.size(), from + size_t(entry.length), from + kLinkRecordSize});
        if (from < end) std::copy_n(start.begin(), end - from, bytes.begin() + int64_t(from));
    }
    return FileWrite{path, std::move(bytes), *version};
}

// The device and inode of the file `path` names, following links; nothing when it
// cannot be looked up.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

}  // namespace

Status rewriteLinkRecords(const std::vector<std::string>& paths, const std::string& targetName,
                          const LinkRecordChange& change, bool leaveTargetDocument,
                          std::vector<Error>* unreadable, const std::function<void()>& beforeReplacing) {
    const FolderLocks locks(paths);
    std::vector<FileWrite> writes;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // The same file listed twice, under one path or two, is read and written once.
        const auto file = identity(path);
        if (file && !seen.insert(*file).second) continue;
        // The records after the text tell whether the file needs changing at all.
        Result<MarkRecords> marks = readMarkRecords(path);
        if (!marks) {
            if (passedOver(marks.error(), unreadable)) continue;
            return nothingWritten(marks.error());
        }
        if (!isTextDocument(marks->layout.header)) continue;
        if (leaveTargetDocument && namesDocument(marks->layout.header.name, targetName)) continue;
        if (changedRecords(marks->records, targetName, change).empty()) continue;
        Result<FileWrite> write = changedContent(path, targetName, change);
        if (!write) {
            if (passedOver(write.error(), unreadable)) continue;
            return nothingWritten(write.error());
        }
        writes.push_back(std::move(*write));
    }
    if (beforeReplacing) beforeReplacing();
    return replaceFiles(writes);
}

}  // namespace pdb
