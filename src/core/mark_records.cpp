#include "core/mark_records.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/recbuild.h"

namespace pdb {
namespace {

// Pieces of an open file, served from blocks read before where they hold them, so that
// the header, record list and record 0 cost one read and the records after the text one
// more.
class Pieces {
public:
    explicit Pieces(const FileReader& file) : m_file(file) {}

    // Reads [offset, offset + size) as one block for the pieces to come.
    Status hold(int64_t offset, size_t size) {
        Result<Bytes> bytes = m_file.readAt(offset, size);
        if (!bytes) return bytes.error();
        m_offset = offset;
        m_block = std::move(*bytes);
        return success();
    }

    // The first `size` bytes at `offset`, zeros past the end of the file.
    Result<Bytes> padded(int64_t offset, size_t size) const {
        const int64_t blockEnd = m_offset + int64_t(m_block.size());
        const bool blockReachesEnd = blockEnd >= m_file.size();
        if (offset >= m_offset && (offset + int64_t(size) <= blockEnd || blockReachesEnd)) {
            const auto from = m_block.begin() + std::min<int64_t>(offset - m_offset, int64_t(m_block.size()));
            Bytes bytes(from, from + std::min<int64_t>(int64_t(size), m_block.end() - from));
            bytes.resize(size, 0);
            return bytes;
        }
        Result<Bytes> bytes = m_file.readAt(offset, size);
        if (bytes) bytes->resize(size, 0);
        return bytes;
    }

private:
    const FileReader& m_file;
    int64_t m_offset = 0;
    Bytes m_block;
};

// Enough for the header, the record list and record 0 of most documents.
constexpr size_t kFirstBlock = 4096;
// The records after the text are read in one piece when they lie within this much.
constexpr int64_t kMarksBlock = 256 * 1024;

// The header and the record list, as far as the file holds them.
Result<Bytes> readHead(const FileReader& file, const Pieces& pieces) {
    Result<Bytes> head = pieces.padded(0, kPdbHeaderSize);
    if (!head) return head;
    head->resize(size_t(std::min<int64_t>(int64_t(kPdbHeaderSize), file.size())));
    if (head->size() < kPdbHeaderSize) return head;
    const Result<int16_t> count = palmInt(head->data() + 76);
    if (!count || *count <= 0) return head;     // the walk refuses it from the header alone
    const int64_t listEnd = std::min(file.size(), int64_t(kPdbHeaderSize) + int64_t(*count) * int64_t(kRecordEntrySize));
    Result<Bytes> list = pieces.padded(int64_t(kPdbHeaderSize), size_t(listEnd - int64_t(kPdbHeaderSize)));
    if (!list) return list.error();
    head->insert(head->end(), list->begin(), list->end());
    return head;
}

// A link's target name ends inside the record when its NUL lies within the bytes present.
bool targetNameEndsInside(const MarkRecord& record) {
    if (size_t(record.length) <= kLinkTargetFieldOffset) return false;
    const auto from = record.start.begin() + int64_t(kLinkTargetFieldOffset);
    return std::find(from, record.start.begin() + record.length, 0) != record.start.begin() + record.length;
}

}  // namespace

std::vector<MarkRecord> markRecords(const Bytes& file, const PdbLayout& layout) {
    std::vector<MarkRecord> records;
    for (size_t j = size_t(layout.textRecords) + 1; j < layout.records.size(); ++j) {
        const cRecordDescriptor& r = layout.records[j];
        records.push_back({j, r.length, recordBytes(file, r.offset, kLinkRecordSize)});
    }
    return records;
}

Result<MarkRecords> readMarkRecords(const std::string& path) {
    Result<FileReader> file = FileReader::open(path);
    if (!file) return file.error();
    Pieces pieces(*file);
    if (Status s = pieces.hold(0, size_t(std::min<int64_t>(int64_t(kFirstBlock), file->size()))); !s)
        return s.error();
    Result<Bytes> head = readHead(*file, pieces);
    if (!head) return head.error();
    Result<PdbLayout> layout = walkRecordList(*head, file->size(), path);
    if (!layout) return layout.error();
    Result<Bytes> record0 = pieces.padded(layout->records[0].offset, kDocHeaderSize);
    if (!record0) return record0.error();
    if (Status s = readDocHeader(*layout, *record0, file->size(), path); !s) return s.error();

    const size_t first = size_t(layout->textRecords) + 1;
    const auto& entries = layout->records;
    if (first < entries.size()) {
        int64_t from = INT64_MAX, to = 0;
        for (size_t j = first; j < entries.size(); ++j) {
            from = std::min<int64_t>(from, entries[j].offset);
            to = std::max<int64_t>(to, int64_t(entries[j].offset) + int64_t(kLinkRecordSize));
        }
        to = std::min(to, file->size());
        if (from < to && to - from <= kMarksBlock) {
            if (Status s = pieces.hold(from, size_t(to - from)); !s) return s.error();
        }
    }
    MarkRecords result{*layout, {}};
    for (size_t j = first; j < entries.size(); ++j) {
        Result<Bytes> start = pieces.padded(entries[j].offset, kLinkRecordSize);
        if (!start) return start.error();
        result.records.push_back({j, entries[j].length, std::move(*start)});
    }
    return result;
}

Result<DocumentMarks> readDocumentMarks(const std::string& path) {
    Result<MarkRecords> marks = readMarkRecords(path);
    if (!marks) return marks.error();
    DocumentMarks result{std::move(marks->layout), {}, {}};
    Status read = readMarks(marks->records, result.layout.textLength, path, result.bookmarks, result.links,
                            result.warnings);
    if (!read) return read.error();
    return result;
}

MarkKind markKind(const MarkRecord& record) {
    MarkKind kind;
    // A record shorter than a marker has none of its own: its first bytes belong to the
    // next record, or lie past the end of the file.
    const bool hasMarker = size_t(record.length) >= kCaptionFieldSize;
    kind.link = hasMarker && isLinkRecord(record.start);
    const size_t size = kind.link ? kLinkRecordSize : kBookmarkRecordSize;
    if (size_t(record.length) >= size) return kind;

    ReadWarning cut;
    cut.record = record.index;
    const std::string name = "record " + std::to_string(record.index);
    const std::string bytes = std::to_string(record.length) + " of its " + std::to_string(size) + " bytes";
    if (!hasMarker) {
        cut.description = name + " is cut short, " + std::to_string(record.length) +
                          (record.length == 1 ? " byte" : " bytes") +
                          ", too few to hold a bookmark or a link; left out";
    } else if (kind.link && targetNameEndsInside(record)) {
        cut.dropped = false;
        cut.description = name + " (a link) is cut short, " + bytes +
                          ", after the end of its target name; kept, the missing padding read as zeros";
    } else {
        cut.description = name + (kind.link ? " (a link)" : " (a bookmark)") + " is cut short, " + bytes +
                          "; left out";
    }
    kind.cut = std::move(cut);
    return kind;
}

Status readMarks(const std::vector<MarkRecord>& records, size_t textLength, const std::string& source,
                 std::vector<Bookmark>& bookmarks, std::vector<Link>& links, std::vector<ReadWarning>& warnings) {
    for (const MarkRecord& record : records) {
        const MarkKind kind = markKind(record);
        if (kind.cut) warnings.push_back(*kind.cut);
        if (kind.dropped()) continue;
        const Bytes& rec = record.start;
        const std::string where = "Record " + std::to_string(record.index);
        auto value = [&](size_t at) -> Result<int32_t> {
            Result<int32_t> v = palmLong(rec.data() + at);
            if (!v) return Error{v.error().number, where + ": " + v.error().description, source};
            return v;
        };
        if (kind.link) {
            const Result<int32_t> offset = value(16), length = value(20), target = value(24);
            for (const auto* v : {&offset, &length, &target})
                if (!*v) return v->error();
            // A link must lie within the text, reaching at most its last character.
            if (int64_t(*offset) + *length > int64_t(textLength)) continue;
            links.push_back({*offset, *length, *target, palmString(rec.data() + kLinkTargetFieldOffset, kNameFieldSize)});
        } else {
            const Result<int32_t> position = value(16);
            if (!position) return position.error();
            bookmarks.push_back({palmString(rec.data(), kCaptionFieldSize), *position});
        }
    }
    return success();
}

}  // namespace pdb
