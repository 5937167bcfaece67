#pragma once
// Decoders of the big-endian values and fixed-width text fields of a Palm database file.

#include <cstdint>
#include <optional>
#include <string>

#include "core/error.h"

namespace pdb {

// One entry of the record list as read from a file.
struct cRecordDescriptor {
    int32_t offset = 0;     // absolute file offset of the record
    int16_t length = 0;     // derived: up to the next record, or the end of the file
    uint8_t category = 0;   // low four bits of the entry's attribute byte
};

// 2 bytes, 16-bit signed; a first byte of 128 or more overflows (errOverflow).
Result<int16_t> palmInt(const uint8_t* bytes);
// 4 bytes, 32-bit signed; a first byte of 128 or more overflows (errOverflow).
Result<int32_t> palmLong(const uint8_t* bytes);
// 3 bytes, 0 to 16777215.
int32_t palmMid(const uint8_t* bytes);
// The characters of a fixed-width field before its first NUL; the whole field when
// it holds none.
std::string palmString(const uint8_t* field, size_t width);

struct PalmDate {
    int year = 0, month = 0, day = 0;
};
// A packed Palm OS date: year 1904 + (byte 0 >> 1), month ((byte 0 & 1) << 3) + (byte 1 >> 5),
// day byte 1 & 31. An impossible month or day gives nothing.
std::optional<PalmDate> palmDate(const uint8_t* bytes);

struct PalmDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// 1 January 1970 00:00:00 plus palmLong(bytes) seconds (nothing when that overflows).
std::optional<PalmDateTime> palmDateTime(const uint8_t* bytes);

// Unsigned big-endian helpers for the layouts that are not signed values.
inline uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void writeU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void writeU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

}  // namespace pdb
