#pragma once
// The records after the text: bookmark and link records, told apart by their first 16
// bytes, read without the text records where only they are needed, and what a reader
// makes of one that is shorter than its kind.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/io/file_access.h"
#include "core/marks.h"
#include "core/pdb_walk.h"

namespace pdb {

// Where a link record's target name field begins.
constexpr size_t kLinkTargetFieldOffset = 28;

// One record after the text.
struct MarkRecord {
    size_t index = 0;   // in the record list
    int length = 0;     // derived: up to the next record, or the end of the file
    Bytes start;        // its first kLinkRecordSize bytes; zeros past the end of the file
};

struct MarkRecords {
    PdbLayout layout;
    std::vector<MarkRecord> records;    // in record-list order
};

// The records after the text of a walked file held whole.
std::vector<MarkRecord> markRecords(const Bytes& file, const PdbLayout& layout);

// Reads from `path` only what the walk and the records after the text need: the header
// and record list first, then record 0, then the first kLinkRecordSize bytes of each
// record after the text. The text records are never read. Fails as walkPdb fails.
Result<MarkRecords> readMarkRecords(const std::string& path);

// Something a reader left out, or filled in, of a file that it could read.
struct ReadWarning {
    size_t record = 0;          // index in the record list
    bool dropped = true;        // left out; otherwise kept with zeros for bytes it lacks
    std::string description;    // "record 7 (a link) is cut short, ...", without names
};

// How a record after the text is read. A record shorter than its kind (20 bytes for a
// bookmark, 60 for a link), whether the end of the file cut it or the next record
// follows too closely, holds at least one value that its bytes do not give; it is left
// out, with a warning. The one exception is a link whose target name ends with its NUL
// inside the record: only padding is missing, so it is kept, with a warning too. A
// record shorter than the 16-byte marker is neither kind: the bytes after it are not its
// marker.
struct MarkKind {
    bool link = false;
    std::optional<ReadWarning> cut;     // set when the record is shorter than its kind

    bool dropped() const { return cut && cut->dropped; }
};
MarkKind markKind(const MarkRecord& record);

// The bookmarks and links of `records`, appended in record order, as a reader takes them
// (markKind); a link is kept only when offset + length lies within a text of
// `textLength` bytes. The records cut short go to `warnings`. Fails, naming `source`, on a
// position, offset or length past a signed 32-bit number.
Status readMarks(const std::vector<MarkRecord>& records, size_t textLength, const std::string& source,
                 std::vector<Bookmark>& bookmarks, std::vector<Link>& links, std::vector<ReadWarning>& warnings);

// A document's marks read from the header, record list, record 0 and the records after
// the text alone: the text is neither read nor decoded, so links are kept against the
// text length that record 0 gives.
struct DocumentMarks {
    PdbLayout layout;
    std::vector<Bookmark> bookmarks;        // in file order
    std::vector<Link> links;                // in file order
    std::vector<ReadWarning> warnings{};    // records cut short
};
Result<DocumentMarks> readDocumentMarks(const std::string& path);

}  // namespace pdb
