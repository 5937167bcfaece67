/*
 * Turns the bytes of a Palm database into a PdbLayout. readPdbFile reads the header and record
 * list first, and reads the whole file only when the walk could pass it or must see it to report
 * its fault. walkRecordList decodes the header and list entries and derives each length from the
 * next offset; readDocHeader then fills the record 0 fields, and walkPdb runs the two in that
 * order on a file held whole.
 */
#include "core/pdb_walk.h"

#include <algorithm>
#include <climits>

#include "core/ansi.h"
#include "core/recbuild.h"

namespace pdb {
namespace {

// Derived lengths are stored in the int16_t length of cRecordDescriptor, so none may exceed its
// largest value.
constexpr int32_t kMaxRecordLength = 32767;

Error pastEnd(const std::string& source, const std::string& what) {
    return {errPastEnd, "The file ends too early: " + what + ".", source};
}

// Keeps the error's code, gives it `source` and prefixes its description, e.g. "The record count:
// Overflow: ...".
Error withSource(Error e, const std::string& source, const std::string& what) {
    e.description = what + ": " + e.description;
    e.source = source;
    return e;
}

Error recordTooLong(const std::string& source, const std::string& name, int64_t length) {
    return {errOverflow, "Overflow: " + name + " is " + std::to_string(length) + " bytes long, more than a record can hold.",
            source};
}

}  // namespace

Result<Bytes> readPdbFile(const std::string& path) {
    const Result<FileReader> reader = FileReader::open(path);
    if (!reader) return reader.error();
    const int64_t size = reader->size();
    const auto whole = [&]() -> Result<Bytes> {
        if (size > int64_t(INT32_MAX)) return fileTooLarge(path);
        return reader->readAt(0, size_t(size));
    };
    Result<Bytes> header = reader->readAt(0, kPdbHeaderSize);
    // A failed read returns its error, and a short header goes back as it stands, for
    // readPdbHeader to report as errPastEnd.
    if (!header || header->size() < kPdbHeaderSize) return header;
    const Result<int16_t> count = palmInt(header->data() + 76);
    // An overflowing or zero count fails in the walk from the header alone, so nothing more is
    // read.
    if (!count || *count <= 0) return header;  // the walk refuses it from the header alone
    const size_t listSize = size_t(*count) * kRecordEntrySize;
    // A list cut short by the end of the file is read whole so that the walk can report it;
    // whole() still refuses a file over INT32_MAX bytes.
    if (size < int64_t(kPdbHeaderSize + listSize)) return whole();  // the walk finds the list cut short
    const Result<Bytes> list = reader->readAt(kPdbHeaderSize, listSize);
    if (!list) return list.error();
    if (list->size() < listSize) return whole();

    // Records run back to back from the first offset to the end of the file, none longer
    // than a record can be; a longer file cannot pass the walk, whatever it holds.
    const auto offsetOf = [&](int j) { return int64_t(readU32(list->data() + size_t(j) * kRecordEntrySize)); };
    const int64_t first = offsetOf(0);
    const int64_t last = offsetOf(*count - 1);
    // Checked only when the offset lies within the file; an offset past the end is left for the
    // walk to report as errPastEnd.
    if (last <= size && size - last > kMaxRecordLength)
        return recordTooLong(path, "record " + std::to_string(*count - 1), size - last);
    // Example: 3 records starting at offset 1000 in a 200000-byte file leave 199000 bytes for at
    // most 3 × 32767 = 98301, so the file is refused.
    if (first <= size && size - first > int64_t(*count) * kMaxRecordLength)
        return Error{errOverflow, "Overflow: the file holds more bytes than its " + std::to_string(*count) +
                                      " records can hold.", path};
    return whole();
}

Result<PdbHeader> readPdbHeader(const Bytes& file, const std::string& source) {
    if (file.size() < kPdbHeaderSize) return pastEnd(source, "it is shorter than a database header");
    const uint8_t* h = file.data();
    PdbHeader header;
    header.name = palmString(h + 0, kNameFieldSize);            //  0-31 name
    header.type = std::string(h + 60, h + 64);                  // 60-63 type
    header.creator = std::string(h + 64, h + 68);               // 64-67 creator
    const Result<int16_t> count = palmInt(h + 76);              // 76-77 number of records
    if (!count) return withSource(count.error(), source, "The record count");
    header.recordCount = *count;
    return header;
}

Result<PdbLayout> walkRecordList(const Bytes& head, int64_t fileSize, const std::string& source) {
    Result<PdbHeader> header = readPdbHeader(head, source);
    if (!header) return header.error();
    PdbLayout layout;
    layout.header = *header;
    const int count = layout.header.recordCount;
    // palmInt never yields a negative count, so zero is the only count below one.
    if (count == 0) return Error{errNoSuchRecord, "The file has no records, not even the document header.", source};
    if (head.size() < kPdbHeaderSize + size_t(count) * kRecordEntrySize)
        return pastEnd(source, "the record list holds fewer than the " + std::to_string(count) + " records counted");

    for (int j = 0; j < count; ++j) {
        const uint8_t* entry = head.data() + kPdbHeaderSize + size_t(j) * kRecordEntrySize;
        const Result<int32_t> offset = palmLong(entry + 0);      // 0-3 record data offset
        if (!offset) return withSource(offset.error(), source, "The offset of record " + std::to_string(j));
        cRecordDescriptor record;
        record.offset = *offset;
        record.category = entry[4] & 15;                         // 4 attributes, low bits the category
        layout.records.push_back(record);
    }

    // A record runs up to the next record's offset; the last one to the end of the file.
    int64_t limit = fileSize;
    // Walking back from the last record derives each length from `limit`, the offset of the record
    // after it. Example: offsets 100 and 150 in a 400-byte file give record 1 a length of 250,
    // then record 0 a length of 50. Equal offsets give a length of 0, which passes.
    for (int j = count - 1; j >= 0; --j) {
        cRecordDescriptor& record = layout.records[size_t(j)];
        const std::string name = "record " + std::to_string(j);
        // Tested before the length, so an offset past the end is reported as errPastEnd rather
        // than as the negative length it would give.
        if (record.offset > fileSize)
            return pastEnd(source, name + " starts past the end of the file");
        const int64_t length = limit - record.offset;
        if (length < 0)
            return Error{errOverflow, "Overflow: " + name + " starts after the record that follows it.", source};
        if (length > kMaxRecordLength)
            return recordTooLong(source, name, length);
        record.length = int16_t(length);
        limit = record.offset;
    }
    return layout;
}

Status readDocHeader(PdbLayout& layout, const Bytes& record0, int64_t fileSize, const std::string& source) {
    // Only bytes 0-9 must lie in the file. record0 may come zero-padded from recordBytes, so its
    // size alone cannot show that record 0 is cut.
    if (layout.records[0].offset + int64_t(10) > fileSize || record0.size() < kDocHeaderSize)
        return pastEnd(source, "the document header is cut short");
    const Result<int16_t> compression = palmInt(record0.data() + 0);     // 0-1 compression version
    if (!compression) return withSource(compression.error(), source, "The compression version");
    const Result<int16_t> textRecords = palmInt(record0.data() + 8);     // 8-9 text record count
    if (!textRecords) return withSource(textRecords.error(), source, "The text record count");
    layout.compression = *compression;
    layout.textLength = readU32(record0.data() + 4);                     // 4-7 text length
    layout.textRecords = *textRecords;
    const int count = int(layout.records.size());
    // Record 0 is the document header, so count - 1 records remain for text. textRecords is never
    // negative, because palmInt refuses such values.
    if (layout.textRecords > count - 1)
        return Error{errNoSuchRecord, "The document header counts " + std::to_string(layout.textRecords) +
                                          " text records, but the file has only " + std::to_string(count - 1) +
                                          " records after it.", source};
    return success();
}

Result<PdbLayout> walkPdb(const Bytes& file, const std::string& source) {
    Result<PdbLayout> layout = walkRecordList(file, int64_t(file.size()), source);
    if (!layout) return layout.error();
    // Read through recordBytes so that a record 0 near the end of the file comes zero-padded, and
    // readDocHeader decides whether enough of it is there.
    const Bytes record0 = recordBytes(file, layout->records[0].offset, kDocHeaderSize);
    if (Status s = readDocHeader(*layout, record0, int64_t(file.size()), source); !s) return s.error();
    return layout;
}

Bytes recordBytes(const Bytes& file, int64_t offset, size_t size) {
    Bytes bytes(size, 0);
    // A negative offset, or one at or past the end, gives all zeros; otherwise only the bytes the
    // file holds are copied.
    if (offset >= 0 && offset < int64_t(file.size())) {
        const size_t available = std::min(size, file.size() - size_t(offset));
        std::copy_n(file.begin() + offset, available, bytes.begin());
    }
    return bytes;
}

bool isLinkRecord(const Bytes& recordStart) {
    // Only the first kCaptionFieldSize bytes are used, or fewer when the record start is shorter.
    // They are taken up to the first NUL, trimmed of blanks and compared without regard to case.
    const std::string marker = palmString(recordStart.data(), std::min(recordStart.size(), kCaptionFieldSize));
    return ansi::equalsIgnoreCase(ansi::trimBlanks(marker), kLinkMarker);
}

}  // namespace pdb
