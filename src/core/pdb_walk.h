#pragma once
// The walk through a Palm database file shared by reading, the catalogue queries and
// link renaming: header, record list with derived lengths, and record 0.

#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/io/file_access.h"
#include "core/palm_values.h"

namespace pdb {

struct PdbHeader {
    std::string name;       // up to the first NUL of bytes 0-31
    std::string type;       // bytes 60-63
    std::string creator;    // bytes 64-67
    int recordCount = 0;    // bytes 76-77
};

struct PdbLayout {
    PdbHeader header;
    std::vector<cRecordDescriptor> records;
    int compression = 0;        // record 0, bytes 0-1
    uint32_t textLength = 0;    // record 0, bytes 4-7, as stored
    int textRecords = 0;        // record 0, bytes 8-9
};

// A Palm text document: type "TEXt", compared exactly. Only such a file holds bookmarks
// and links, whatever the records of another type look like.
inline bool isTextDocument(const PdbHeader& header) { return header.type == "TEXt"; }

// The database header of `file`; errPastEnd when it is shorter than the header.
Result<PdbHeader> readPdbHeader(const Bytes& file, const std::string& source);

// Header, record list and derived lengths, from `head`, the first bytes of a file of
// `fileSize` bytes (the header and the record list where the file holds them). Fails as
// walkPdb fails before it comes to record 0.
Result<PdbLayout> walkRecordList(const Bytes& head, int64_t fileSize, const std::string& source);

// Fills the record 0 fields of `layout` from the first kDocHeaderSize bytes of record 0
// (zeros past the end of the file). Fails as walkPdb fails on record 0.
Status readDocHeader(PdbLayout& layout, const Bytes& record0, int64_t fileSize, const std::string& source);

// Header, record list, derived lengths and record 0. Fails on a record count or a
// record offset that overflows, a record list or a record that runs past the end of
// the file, offsets out of order, a derived length over 32767, a file without record 0
// and a text record count larger than the records present. The compression version
// is not checked here.
Result<PdbLayout> walkPdb(const Bytes& file, const std::string& source);

// The bytes of the Palm database file at `path` that walkPdb needs. The header and the
// record list are read first, and a file longer than its records can make it is refused
// before the rest is read, so a huge file costs no more than a small one.
Result<Bytes> readPdbFile(const std::string& path);

// `size` bytes of `file` from `offset`; bytes past the end of the file read as zero.
Bytes recordBytes(const Bytes& file, int64_t offset, size_t size);

// The records after the text, told apart by their first 16 bytes.
bool isLinkRecord(const Bytes& recordStart);

}  // namespace pdb
