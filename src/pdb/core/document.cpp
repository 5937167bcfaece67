/*
 * Reads Palm text documents into a Document and builds their files again. readDocument loads the
 * whole file, walks its record list and picks a decoder by compression version. Records 1 to
 * textRecords are then joined into the text, and the records after them become bookmarks and
 * links. buildDocumentFile checks every limit before laying out any byte, then writes the header,
 * the record list, record 0, the compressed text, the bookmarks and the links. It writes the
 * record offsets last, once every record's place is known. writeDocument builds the whole file in
 * memory before it replaces the one on disk.
 */
#include "document.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "file_replace.h"
#include "recbuild.h"

namespace pdb {
namespace {

constexpr size_t kWriterGap = 101;  // zero bytes between the record list and record 0

using Decoder = int (*)(const uint8_t*, size_t, uint8_t*, size_t);

Result<Decoder> decoderFor(int compression, const std::string& source) {
    switch (compression) {
    // A null decoder tells appendText to copy the record's bytes as they are.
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

Status appendText(const Bytes& file, const cRecordDescriptor& record, int index, Decoder decode,
                  const std::string& source, std::string& text) {
    const uint8_t* bytes = file.data() + record.offset;
    const size_t length = size_t(record.length);
    if (!decode) {
        text.append(reinterpret_cast<const char*>(bytes), length);
        return success();
    }
    // Decoding goes into a buffer of fixed size, so a record that decodes to more than it holds
    // counts as corrupt rather than growing the text.
    uint8_t out[kRecordBufferSize];
    const int r = decode(bytes, length, out, sizeof out);
    const std::string name = "Text record " + std::to_string(index);
    if (r == kDecodeCorrupt)
        return Error{errCorruptRecord,
                     name + " is corrupt: a code is cut short or refers back before the start of the record.", source};
    if (r == kDecodeOutputFull)
        return Error{errCorruptRecord,
                     name + " is corrupt: it decompresses to more than " + std::to_string(kRecordBufferSize) + " bytes.",
                     source};
    text.append(reinterpret_cast<const char*>(out), size_t(r + 1));
    return success();
}

// Bookmarks and links from the records after the text.
Status readMarks(const Bytes& file, const PdbLayout& layout, const std::string& source, Document& doc) {
    // Record 0 is the document header and records 1 to textRecords hold the text, so the marks
    // start right after the last text record.
    for (size_t j = size_t(layout.textRecords) + 1; j < layout.records.size(); ++j) {
        // A link record's size of bytes is taken from every mark record, bookmarks included.
        const Bytes rec = recordBytes(file, layout.records[j].offset, kLinkRecordSize);
        const std::string where = "Record " + std::to_string(j);
        auto value = [&](size_t at) -> Result<int32_t> {
            Result<int32_t> v = palmLong(rec.data() + at);
            // Each field error is prefixed with the record's index and carries the file as its
            // source.
            if (!v) return Error{v.error().number, where + ": " + v.error().description, source};
            return v;
        };
        if (isLinkRecord(rec)) {
            const Result<int32_t> offset = value(16), length = value(20), target = value(24);
            for (const auto* v : {&offset, &length, &target})
                if (!*v) return v->error();
            // A link must lie within the text, reaching at most its last character.
            if (int64_t(*offset) + *length > int64_t(doc.text.size())) continue;
            doc.links.push_back({*offset, *length, *target, palmString(rec.data() + 28, kNameFieldSize)});
        } else {
            const Result<int32_t> position = value(16);
            if (!position) return position.error();
            // Bookmark positions are not checked against the text length, unlike links.
            doc.bookmarks.push_back({palmString(rec.data(), kCaptionFieldSize), *position});
        }
    }
    return success();
}

// A text field buffer of `width` + 1 bytes: the text's first `width` bytes, then zeros.
Bytes fieldBuffer(const std::string& text, size_t width) {
    // The extra byte means the field always ends in a zero. "abc" in a width of 5 becomes a, b, c
    // and then three zeros, and longer text is cut at width.
    Bytes buffer(width + 1, 0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), width));
    return buffer;
}

void append(Bytes& file, const uint8_t* bytes, size_t size) { file.insert(file.end(), bytes, bytes + size); }

}  // namespace

Result<ReadDocument> readDocument(const std::string& path) {
    Result<Bytes> file = readPdbFile(path);
    if (!file) return file.error();
    Result<PdbLayout> layout = walkPdb(*file, path);
    if (!layout) return layout.error();
    Result<Decoder> decode = decoderFor(layout->compression, path);
    if (!decode) return decode.error();

    ReadDocument result{{}, *layout};
    Document& doc = result.document;
    doc.name = layout->header.name;
    for (int k = 1; k <= layout->textRecords; ++k) {
        Status s = appendText(*file, layout->records[size_t(k)], k, *decode, path, doc.text);
        if (!s) return s.error();
    }
    Status marks = readMarks(*file, *layout, path, doc);
    if (!marks) return marks.error();
    return result;
}

Result<Bytes> buildDocumentFile(const Document& doc) {
    // There is always at least one text record, even for empty text. Text of exactly 2 ×
    // kTextChunkSize gives three records, and the last of them holds nothing.
    const size_t textRecords = doc.text.size() / kTextChunkSize + 1;
    // The leading 1 is record 0, the document header.
    const size_t records = 1 + textRecords + doc.bookmarks.size() + doc.links.size();
    // Every limit is checked before any byte is built, so a document that is too large fails
    // without a partial file.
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
        if (isLinkRecord(fieldBuffer(b.caption, kCaptionFieldSize)))
            return Error{errOverflow, "The bookmark caption '" + b.caption + "' is reserved: it marks the links of a document.",
                         doc.name};
    }
    for (const Link& l : doc.links)
        if (l.offset < 0 || l.length < 0 || l.targetPosition < 0)
            return Error{errOverflow, "Overflow: a link has a negative position or length.", doc.name};

    // The header, the record list and the gap are zeroed now; the record list is filled only after
    // every record has its offset.
    Bytes file(kPdbHeaderSize + records * kRecordEntrySize + kWriterGap, 0);
    newpdbheader(fieldBuffer(doc.name, kNameFieldSize).data(), int(records), file.data());
    std::vector<int32_t> offsets;
    offsets.reserve(records);

    uint8_t record0[kDocHeaderSize];
    newdocheader(uint32_t(doc.text.size()), int(textRecords), record0);
    // Offsets are pushed in the same order as the records are appended, so entry j of the list is
    // record j.
    offsets.push_back(int32_t(file.size()));
    append(file, record0, sizeof record0);

    uint8_t compressed[kRecordBufferSize];
    for (size_t k = 0; k < textRecords; ++k) {
        const size_t start = k * kTextChunkSize;
        // For the last chunk this is the remainder of the text; it is zero when the text length is
        // an exact multiple of the chunk size.
        const size_t length = std::min(kTextChunkSize, doc.text.size() - start);
        const int r = compress(reinterpret_cast<const uint8_t*>(doc.text.data()) + start, length, compressed,
                               sizeof compressed);
        offsets.push_back(int32_t(file.size()));
        append(file, compressed, size_t(r));
    }
    for (const Bookmark& b : doc.bookmarks) {
        uint8_t rec[kBookmarkRecordSize];
        newbookmark(fieldBuffer(b.caption, kCaptionFieldSize).data(), b.position, rec);
        offsets.push_back(int32_t(file.size()));
        append(file, rec, sizeof rec);
    }
    // All links share one marker field, and it is built once.
    const Bytes marker = fieldBuffer(kLinkMarker, kCaptionFieldSize);
    for (const Link& l : doc.links) {
        uint8_t rec[kLinkRecordSize];
        newlink(marker.data(), l.offset, l.length, l.targetPosition,
                fieldBuffer(l.targetDocument, kNameFieldSize).data(), rec);
        offsets.push_back(int32_t(file.size()));
        append(file, rec, sizeof rec);
    }
    // Every offset is less than the final size, so this one check covers all the int32 offsets
    // before they are written into the list.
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
        // Build errors carry the document's name as their source; the path says which file was
        // meant to be written.
        e.source = path;
        return e;
    }
    return replaceFile(path, *file);
}

}  // namespace pdb
