/*
 * Maps between Windows-1252 bytes and Unicode, converts whole texts between 1252 and UTF-8, and
 * folds case for 1252 comparisons. One 32-entry table serves both directions. Bytes outside
 * 0x80-0x9F equal their code point, and decodeUtf8 is the strict single-step decoder that fromUtf8
 * loops over.
 */
#include "core/ansi.h"

namespace pdb::ansi {
namespace {

// 0x80-0x9F of Windows-1252; the undefined bytes stay the C1 controls of their value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for what toUnicode gives (all below U+10000). For example,
// byte 0x80 gives U+20AC, written as E2 82 AC.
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

}  // namespace

char32_t toUnicode(uint8_t byte) {
    // Bytes below 0x80 and from 0xA0 to 0xFF are ASCII and Latin-1, whose code points equal the
    // byte.
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte);
}

bool isControlCharacter(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

bool hasControlCharacter(const std::string& ansiText) {
    for (const char c : ansiText)
        if (isControlCharacter(toUnicode(uint8_t(c)))) return true;
    return false;
}

uint8_t fromUnicode(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return uint8_t(ch);
    // A linear search of the table. For example, U+2026 is at index 5 and gives 0x85. A C1 control
    // that 1252 defines differently, such as U+0080, is not found and becomes '?'.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == ch) return uint8_t(0x80 + i);
    return '?';
}

std::string toUtf8(const std::string& ansiText) {
    std::string out;
    out.reserve(ansiText.size());
    for (char c : ansiText) appendUtf8(out, toUnicode(uint8_t(c)));
    return out;
}

Utf8Step decodeUtf8(const uint8_t* bytes, size_t size) {
    const uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1};
    // The lead byte gives the sequence's length and the range its second byte must lie in;
    // the narrower ranges shut out overlong forms, surrogates and code points past U+10FFFF.
    size_t length = 0;
    char32_t ch = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Covers stray continuation bytes (0x80-0xBF), the always-overlong leads C0 and C1, and
        // F5-FF.
        return {kIllFormedUtf8, 1};
    }
    // The narrowed range applies only to the second byte; the loop step resets it for the rest.
    for (size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        // Returns the bytes checked so far as the ill-formed part. For example, E2 82 41 gives
        // length 2, so 41 is read again as 'A'.
        if (i == size || bytes[i] < low || bytes[i] > high) return {kIllFormedUtf8, i};
        ch = ch << 6 | (bytes[i] & 0x3F);
    }
    return {ch, length};
}

std::string fromUtf8(const std::string& utf8Text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8Text.data());
    std::string out;
    out.reserve(utf8Text.size());
    for (size_t i = 0; i < utf8Text.size();) {
        const Utf8Step step = decodeUtf8(bytes + i, utf8Text.size() - i);
        out += step.ch == kIllFormedUtf8 ? '?' : char(fromUnicode(step.ch));
        // Each step is at least one byte long, so the loop always advances and ends.
        i += step.length;
    }
    return out;
}

uint8_t toUpper(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return uint8_t(byte - 32);
    // Moves à-þ (0xE0-0xFE) down to À-Þ, leaving out ÷ at 0xF7; ß at 0xDF has no capital here and
    // stays. For example, é 0xE9 becomes É 0xC9.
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
    // One byte is one character in 1252, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toUpper(uint8_t(a[i])) != toUpper(uint8_t(b[i]))) return false;
    return true;
}

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Only code 32 is trimmed; tabs stay. For example, "  ab " gives first 2 and last 3, so
    // substr(2, 2) is "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace pdb::ansi
