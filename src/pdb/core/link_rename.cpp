#include "link_rename.h"

#include <algorithm>

#include "ansi.h"
#include "file_access.h"
#include "pdb_walk.h"
#include "recbuild.h"

namespace pdb {
namespace {

constexpr size_t kTargetFieldOffset = 28;

// Rewrites the matching target fields of one file; only the span from the first to the
// last changed byte is written back.
Status renameInFile(const std::string& path, const std::string& oldName, const std::string& field) {
    Result<Bytes> file = readWholeFile(path);
    if (!file) return file.error();
    Result<PdbLayout> layout = walkPdb(*file, path);
    if (!layout) return layout.error();

    Bytes& bytes = *file;
    size_t first = bytes.size(), last = 0;
    for (size_t j = size_t(layout->textRecords) + 1; j < layout->records.size(); ++j) {
        const int64_t offset = layout->records[j].offset;
        const Bytes rec = recordBytes(bytes, offset, kLinkRecordSize);
        if (!isLinkRecord(rec)) continue;
        const std::string target = ansi::trimBlanks(palmString(rec.data() + kTargetFieldOffset, kNameFieldSize));
        if (!ansi::equalsIgnoreCase(target, oldName)) continue;
        // A field cut short by the end of its record is rewritten only as far as the
        // record goes: the bytes after it belong to the next record, or lie past the end.
        const size_t start = size_t(offset) + kTargetFieldOffset;
        const size_t end = std::min(size_t(offset) + size_t(layout->records[j].length), start + kNameFieldSize);
        if (start >= end) continue;
        std::copy_n(field.begin(), end - start, bytes.begin() + int64_t(start));
        first = std::min(first, start);
        last = std::max(last, end);
    }
    if (first >= last) return success();
    return writeInPlace(path, int64_t(first), Bytes(bytes.begin() + int64_t(first), bytes.begin() + int64_t(last)));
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
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        Status s = renameInFile(path, oldName, field);
        if (!s) return s;
    }
    return success();
}

}  // namespace pdb
