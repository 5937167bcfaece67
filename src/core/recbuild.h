#pragma once
// The record library: the PalmDOC text codec and the builders of the fixed-size
// headers and records of a Palm document file. Pure functions on caller-owned buffers.
// All integers are written big-endian.

#include <cstddef>
#include <cstdint>

namespace pdb {

// Size of the buffers the reader and the writers hand to the codec.
constexpr size_t kRecordBufferSize = 6001;
// Characters of text per record.
constexpr size_t kTextChunkSize = 4096;

// The compression versions of record 0. The writers produce version 2.
constexpr int kStoredText = 1;        // records hold the text bytes as they are
constexpr int kPalmDocCompression = 2;

// Worst case of compress(): every byte escaped, one escape code per 8 bytes.
constexpr size_t compressBound(size_t inputLength) { return inputLength + (inputLength + 7) / 8; }

// Compresses `in[0, inLen)` with the PalmDOC scheme (version 2) into `out`: literal
// bytes, escaped runs of 1 to 8 bytes (for 0x00-0x08 and 0x80-0xFF), blank + character
// pairs, and back-references of 3 to 10 bytes at distances 1 to 2047 within the same
// input. The encoding is the shortest one over the longest back-reference found at each
// position by a bounded search (on prose within a few hundredths of a percent of the
// shortest encoding there is). Reads `inLen` bytes, writes at most compressBound(inLen)
// bytes. Returns the number of bytes written (0 for an empty input), or -1 when
// `outCapacity` is smaller than the encoding needs. Safe to call from several threads.
int compress(const uint8_t* in, size_t inLen, uint8_t* out, size_t outCapacity);

// Decoder results other than a length.
constexpr int kDecodeCorrupt = -2;      // a truncated code or a back-reference before the start
constexpr int kDecodeOutputFull = -3;   // the text would not fit `outCapacity`

// Decompress one text record of `recLen` bytes into `out`. Every read, write and
// back-reference is checked; bytes of `out` past the decoded text may be overwritten. Returns the number of decompressed bytes minus one
// (-1 for a record that holds no text), kDecodeCorrupt or kDecodeOutputFull; on failure
// `out` holds what was decoded so far.
// Version 2: the PalmDOC scheme. Versions 3 and 4 are no published formats; this
// library reads them with the same scheme and never writes them.
int uncompressV2(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity);
int uncompressV3(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity);
int uncompressV4(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity);
// What those decoders return for the record, found without writing the text.
int uncompressedLength(const uint8_t* rec, size_t recLen, size_t outCapacity);

// Sizes of the builders' buffers.
constexpr size_t kNameFieldSize = 32;          // database name, link target name
constexpr size_t kCaptionFieldSize = 16;       // bookmark caption, link marker
constexpr size_t kPdbHeaderSize = 78;
constexpr size_t kDocHeaderSize = 16;
constexpr size_t kBookmarkRecordSize = 20;
constexpr size_t kLinkRecordSize = 60;
constexpr size_t kRecordEntrySize = 8;

constexpr const char* kLinkMarker = "Quillet Link";

// The most records a file may hold, record 0 included: the count is a 16-bit signed
// number for readers.
constexpr int kMaxRecordCount = 32767;
// The header builders' results.
constexpr int kBuilt = 0;
constexpr int kBuildOutOfRange = -1;    // a count outside 0 to kMaxRecordCount; `out` is all zeros

// The 78-byte database header: `name` (33 bytes: the name's ANSI codes, then zeros) at
// bytes 0-31, cut to 31 characters so that the field keeps its NUL as Palm OS requires;
// attributes and version 0; creation and modification dates now, in seconds since
// 1 January 1904; type "TEXt", creator "REAd"; the unique ID seed past the IDs that
// newrecdesc() hands out; `recordCount` at bytes 76-77. Returns kBuilt or
// kBuildOutOfRange.
int newpdbheader(const uint8_t* name, int recordCount, uint8_t* out);

// Record 0: compression version 2, the uncompressed `textLength`, `textRecordCount`,
// record size 4096 and reading position 0. Returns kBuilt or kBuildOutOfRange.
int newdocheader(uint32_t textLength, int textRecordCount, uint8_t* out);

// A bookmark record: `caption` (17 bytes: up to 16 characters, then zeros) at bytes
// 0-15, a 16-character caption filling the field without a NUL; `position` at 16-19.
void newbookmark(const uint8_t* caption, int32_t position, uint8_t* out);

// A link record: `marker` (17 bytes) at 0-15, then offset, length and target position,
// and `targetName` (33 bytes) at 28-59, a 32-character name filling the field.
void newlink(const uint8_t* marker, int32_t offset, int32_t length, int32_t targetPosition,
             const uint8_t* targetName, uint8_t* out);

// A record-list entry: the record's offset, the attributes the standard tools write
// (0x40, category 0) and a unique ID that is distinct and nonzero for each index.
void newrecdesc(int32_t offset, int index, uint8_t* out);

}  // namespace pdb
