/*
 * Decodes the big-endian integers, NUL-ended text fields and packed dates of a Palm database. The
 * signed readers refuse values whose top bit is set, and palmDateTime builds on palmLong, so it
 * never sees a negative count of seconds.
 */
#include "core/palm_values.h"

#include <cstring>

namespace pdb {
namespace {

Error overflow(const char* what) {
    return {errOverflow, std::string("Overflow: the value of a ") + what + " is out of range.", "palm value"};
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers pass a month of 1 to 12; palmDate checks that before calling, since || stops at the
    // first failing test.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

}  // namespace

Result<int16_t> palmInt(const uint8_t* bytes) {
    // Refusing a first byte of 0x80 or more keeps every result in 0 to 32767.
    if (bytes[0] >= 0x80) return overflow("16-bit integer");
    return int16_t(bytes[0] << 8 | bytes[1]);
}

Result<int32_t> palmLong(const uint8_t* bytes) {
    if (bytes[0] >= 0x80) return overflow("32-bit integer");
    return int32_t(readU32(bytes));
}

int32_t palmMid(const uint8_t* bytes) { return int32_t(bytes[0]) << 16 | bytes[1] << 8 | bytes[2]; }

std::string palmString(const uint8_t* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    const size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - field) : width;
    return std::string(reinterpret_cast<const char*>(field), length);
}

std::optional<PalmDate> palmDate(const uint8_t* bytes) {
    PalmDate date;
    date.year = 1904 + (bytes[0] >> 1);
    // Example: bytes 0x0A 0x45 give year 1904 + 5 = 1909, month 0 + 2 = 2 and day 5. The month can
    // reach 15 and the day 0 or 31, hence the check below.
    date.month = ((bytes[0] & 1) << 3) + (bytes[1] >> 5);
    date.day = bytes[1] & 31;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

std::optional<PalmDateTime> palmDateTime(const uint8_t* bytes) {
    const Result<int32_t> seconds = palmLong(bytes);
    if (!seconds) return std::nullopt;
    PalmDateTime t;
    // s is 0 or more because palmLong refused the negatives, so the divisions and remainders below
    // never meet a negative value.
    const int64_t s = *seconds;
    civilFromDays(s / 86400, t.year, t.month, t.day);
    t.hour = int(s % 86400 / 3600);
    t.minute = int(s % 3600 / 60);
    t.second = int(s % 60);
    return t;
}

}  // namespace pdb
