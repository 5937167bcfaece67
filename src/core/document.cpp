/*
 * Reads and writes PalmDOC files as Document values. Reading walks the database layout, picks a
 * decoder by the compression version of record 0, decodes or only measures records 1 to N, then
 * reads the bookmark and link records against the decoded text length. Writing first refuses too
 * many records and negative values, then lays out header, record list, zero gap, record 0, text,
 * bookmark and link records in one buffer. The record list is filled in last, once every record's
 * offset is known; writeDocument hands the finished bytes to replaceFile.
 */
#include "core/document.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "core/io/file_replace.h"
#include "core/io/huge_pages.h"
#include "core/recbuild.h"
#include "core/text_records.h"

namespace pdb {
namespace {

constexpr size_t kWriterGap = 101;  // zero bytes between the record list and record 0

Result<Decoder> decoderFor(int compression, const std::string& source) {
    switch (compression) {
    // A null decoder tells readText that the records hold the text as stored and are copied as
    // they are.
    case kStoredText: return Decoder(nullptr);
    case 2: return Decoder(&uncompressV2);
    case 3: return Decoder(&uncompressV3);
    case 4: return Decoder(&uncompressV4);
    default:
        return Error{errUnsupportedCompression,
                     "Unsupported compression: the document uses compression version " + std::to_string(compression) +
                         ", which cannot be read.",
                     source};
    }
}

Error corruptRecord(int index, int result, const std::string& source) {
    const std::string name = "Text record " + std::to_string(index);
    // kDecodeCorrupt is a bad code; any other failure result is reported as a record decoding past
    // kRecordBufferSize.
    if (result == kDecodeCorrupt)
        return Error{errCorruptRecord,
                     name + " is corrupt: a code is cut short or refers back before the start of the record.", source};
    return Error{errCorruptRecord,
                 name + " is corrupt: it decompresses to more than " + std::to_string(kRecordBufferSize) + " bytes.",
                 source};
}

// Records 1 to N decoded straight into the text, or, when measuring, each one checked
// and sized as decoding would.
Status readText(const Bytes& file, const PdbLayout& layout, Decoder decode, TextReading reading,
                const ReadProgress& progress, const std::string& source, ReadDocument& read) {
    // When measuring, no text is kept, yet textLength is still set, so readMarks can check links
    // against it.
    const bool keepText = reading == TextReading::Decode;
    std::string& text = read.document.text;
    std::vector<RecordBytes> records;
    records.reserve(size_t(layout.textRecords));
    // Records 1 to textRecords hold the text; record 0 is the document header. Each RecordBytes
    // points into `file`.
    for (int k = 1; k <= layout.textRecords; ++k) {
        const cRecordDescriptor& record = layout.records[size_t(k)];
        records.push_back({file.data() + record.offset, size_t(record.length)});
    }
    // Adapts decoding progress to the int callback and does nothing when no callback was given.
    const DecodeProgress reportProgress = [&](size_t done, size_t all) {
        if (progress) progress(int(done), int(all));
    };
    if (!decode) {
        // Stored text is as long as its records together, whether or not it is kept.
        size_t length = 0;
        for (const RecordBytes& record : records) length += record.size;
        if (keepText) {
            reserveLarge(text, length);
            for (size_t k = 0; k < records.size(); ++k) {
                text.append(reinterpret_cast<const char*>(records[k].data), records[k].size);
                reportProgress(k + 1, records.size());
            }
        }
        read.textLength = length;
        return success();
    }
    const DecodedRecords decoded = decodeRecords(records, decode, keepText ? &text : nullptr, reportProgress);
    // failedRecord counts text records from 0, so the message names the record number in the file:
    // 0 is record 1.
    if (decoded.failedRecord >= 0) return corruptRecord(decoded.failedRecord + 1, decoded.failure, source);
    read.textLength = decoded.length;
    return success();
}

// A text field buffer of `width` + 1 bytes: the text's first `width` bytes, then zeros.
Bytes fieldBuffer(const std::string& text, size_t width) {
    // One byte more than the width, so the field ends with a zero even when the text fills it;
    // longer text is cut at `width`.
    Bytes buffer(width + 1, 0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), width));
    return buffer;
}

void append(Bytes& file, const uint8_t* bytes, size_t size) { file.insert(file.end(), bytes, bytes + size); }

}  // namespace

Result<ReadDocument> readDocument(const std::string& path, TextReading reading, const ReadProgress& progress) {
    Result<Bytes> file = readPdbFile(path);
    if (!file) return file.error();
    return readDocument(*file, path, reading, progress);
}

Result<ReadDocument> readDocument(const Bytes& file, const std::string& path, TextReading reading,
                                  const ReadProgress& progress) {
    Result<PdbLayout> layout = walkPdb(file, path);
    if (!layout) return layout.error();
    Result<Decoder> decode = decoderFor(layout->compression, path);
    if (!decode) return decode.error();

    ReadDocument result{{}, *layout};
    Document& doc = result.document;
    doc.name = layout->header.name;
    Status text = readText(file, *layout, *decode, reading, progress, path, result);
    if (!text) return text.error();
    // Marks are read after the text, since a link is kept only when it lies within textLength.
    Status marks = readMarks(markRecords(file, *layout), result.textLength, path, doc.bookmarks, doc.links,
                             result.warnings);
    if (!marks) return marks.error();
    return result;
}

bool isReservedCaption(const std::string& caption) {
    // The caption is padded as a bookmark record would store it, so the test sees what a reader
    // sees.
    return isLinkRecord(fieldBuffer(caption, kCaptionFieldSize));
}

Result<Bytes> buildDocumentFile(const Document& doc) {
    // One record per full chunk plus one: with 4096-byte chunks, 8192 bytes need 3 text records,
    // the last empty; an empty text has one empty record.
    const size_t textRecords = doc.text.size() / kTextChunkSize + 1;
    // The 1 is record 0, the document header.
    const size_t records = 1 + textRecords + doc.bookmarks.size() + doc.links.size();
    if (records > size_t(kMaxRecordCount))
        return Error{errOverflow,
                     "Overflow: the document needs " + std::to_string(records) + " records, more than the " +
                         std::to_string(kMaxRecordCount) + " a Palm database file can hold.",
                     doc.name};
    // The reader refuses negative positions, so they are never written.
    for (const Bookmark& b : doc.bookmarks) {
        if (b.position < 0)
            return Error{errOverflow, "Overflow: the bookmark '" + b.caption + "' has a negative position.", doc.name};
        // Readers take a record with the link marker for a link, so such a bookmark would
        // come back as a link.
        if (isReservedCaption(b.caption))
            return Error{errOverflow, "The bookmark caption '" + b.caption + "' is reserved: it marks the links of a document.",
                         doc.name};
    }
    for (const Link& l : doc.links)
        if (l.offset < 0 || l.length < 0 || l.targetPosition < 0)
            return Error{errOverflow, "Overflow: a link has a negative position or length.", doc.name};

    // A text whose length is a multiple of kTextChunkSize ends with an empty record.
    const CompressedText compressed(reinterpret_cast<const uint8_t*>(doc.text.data()), doc.text.size());
    // The whole size is summed first so the buffer is reserved once.
    size_t fileSize = kPdbHeaderSize + records * kRecordEntrySize + kWriterGap + kDocHeaderSize +
                      doc.bookmarks.size() * kBookmarkRecordSize + doc.links.size() * kLinkRecordSize;
    for (size_t k = 0; k < compressed.count(); ++k) fileSize += compressed.recordSize(k);
    Bytes file;
    reserveLarge(file, fileSize);
    // Zero-fills header, record list and gap; the header is written now, the record list only at
    // the end.
    file.resize(kPdbHeaderSize + records * kRecordEntrySize + kWriterGap);
    newpdbheader(fieldBuffer(doc.name, kNameFieldSize).data(), int(records), file.data());
    std::vector<int32_t> offsets;
    offsets.reserve(records);

    uint8_t record0[kDocHeaderSize];
    newdocheader(uint32_t(doc.text.size()), int(textRecords), record0);
    // Offsets are pushed in record order, so offsets[j] is the start of record j.
    offsets.push_back(int32_t(file.size()));
    append(file, record0, sizeof record0);

    for (size_t k = 0; k < textRecords; ++k) {
        offsets.push_back(int32_t(file.size()));
        // A text record past compressed.count() is the trailing empty one: it gets an offset but
        // no bytes.
        if (k < compressed.count()) append(file, compressed.record(k), compressed.recordSize(k));
    }
    for (const Bookmark& b : doc.bookmarks) {
        uint8_t rec[kBookmarkRecordSize];
        newbookmark(fieldBuffer(b.caption, kCaptionFieldSize).data(), b.position, rec);
        offsets.push_back(int32_t(file.size()));
        append(file, rec, sizeof rec);
    }
    // The link marker is padded once and written as the caption of every link record.
    const Bytes marker = fieldBuffer(kLinkMarker, kCaptionFieldSize);
    for (const Link& l : doc.links) {
        uint8_t rec[kLinkRecordSize];
        newlink(marker.data(), l.offset, l.length, l.targetPosition,
                fieldBuffer(l.targetDocument, kNameFieldSize).data(), rec);
        offsets.push_back(int32_t(file.size()));
        append(file, rec, sizeof rec);
    }
    // Record offsets are 32-bit, so the finished size is checked before the record list is
    // written.
    if (file.size() > size_t(INT32_MAX))
        return Error{errOverflow, "Overflow: the document is too long for a Palm database file.", doc.name};
    for (size_t j = 0; j < offsets.size(); ++j)
        newrecdesc(offsets[j], int(j), file.data() + kPdbHeaderSize + j * kRecordEntrySize);
    return file;
}

Status writeDocument(const std::string& path, const Document& doc) {
    Result<Bytes> file = buildDocumentFile(doc);
    if (!file) {
        Error e = file.error();
        // The build names the document as the source; the path replaces it so the error names the
        // file.
        e.source = path;
        return e;
    }
    return replaceFile(path, std::move(*file));
}

}  // namespace pdb
