/*
 * Converts between the single-byte text of documents and Unicode or UTF-8. Bytes below 0x80 and
 * from 0xA0 up stand for the code point of the same value; only 0x80-0x9F go through the table.
 * toUtf8 and fromUtf8 run every byte or sequence through toUnicode or fromUnicode, so a character
 * with no byte comes back as '?'. The case folding and the blank trimming work on the bytes
 * themselves.
 */
#include "ansi.h"

namespace pdb::ansi {
namespace {

// 0x80-0x9F of Windows-1252; the undefined bytes stay the C1 controls of their value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one, two or three bytes; toUtf8 passes it only values from toUnicode.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing it; U+FFFD for a malformed one.
char32_t nextUtf8(const std::string& s, size_t& i) {
    // A lead byte from 0x80 to 0xBF is a stray continuation byte and gives U+FFFD after one byte.
    const auto lead = uint8_t(s[i++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The lead keeps its payload bits, so C3 A9 starts with 0x03 and ends as 0x03 << 6 | 0x29 =
    // 0xE9.
    char32_t ch = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The bad byte is not consumed, so the next call reads it as a lead of its own.
        if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        ch = ch << 6 | (uint8_t(s[i++]) & 0x3F);
    }
    return ch;
}

}  // namespace

char32_t toUnicode(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte);
}

uint8_t fromUnicode(char32_t ch) {
    // Code points from 0x80 to 0x9F get a byte only when the table holds them.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return uint8_t(ch);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == ch) return uint8_t(0x80 + i);
    // U+FFFD is not in the table, so a malformed UTF-8 sequence also becomes '?'.
    return '?';
}

std::string toUtf8(const std::string& ansiText) {
    std::string out;
    out.reserve(ansiText.size());
    for (char c : ansiText) appendUtf8(out, toUnicode(uint8_t(c)));
    return out;
}

std::string fromUtf8(const std::string& utf8Text) {
    std::string out;
    out.reserve(utf8Text.size());
    // Each input sequence gives exactly one output byte, so the output is never longer than the
    // input.
    for (size_t i = 0; i < utf8Text.size();) out += char(fromUnicode(nextUtf8(utf8Text, i)));
    return out;
}

uint8_t toUpper(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return uint8_t(byte - 32);
    // 0xE9 becomes 0xC9; 0xF7 is skipped inside that range and keeps its value.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return uint8_t(byte - 32);
    switch (byte) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return byte;
    }
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // Each character is one byte, so a difference in length settles the answer without looking at
    // the bytes.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toUpper(uint8_t(a[i])) != toUpper(uint8_t(b[i]))) return false;
    return true;
}

std::string trimBlanks(const std::string& text) {
    // Only spaces count as blanks; tabs and line breaks stay.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // For "  ab " first is 2 and last is 3, so the result is substr(2, 2), "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace pdb::ansi
