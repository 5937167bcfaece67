#pragma once
// The Windows-1252 code page, as one table from each of the 256 bytes to one Unicode
// character and back. The five bytes that 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same value, so every byte survives a round trip.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pdb::ansi {

char32_t toUnicode(uint8_t byte);
// A control character: one below U+0020, U+007F, or a C1 control (U+0080 to U+009F),
// which a terminal acts on and a grid or a listing shows as nothing.
bool isControlCharacter(char32_t ch);
// True when `ansiText` holds a byte that stands for a control character: one below 0x20,
// 0x7F, or one of the five undefined bytes.
bool hasControlCharacter(const std::string& ansiText);
// The byte for a character; '?' for a character that 1252 cannot hold.
uint8_t fromUnicode(char32_t ch);

// One step of strict UTF-8 decoding: the character at the start of the bytes and how many
// bytes it takes. Overlong forms, surrogates, code points past U+10FFFF, stray
// continuation bytes and truncated sequences are ill-formed: such a step gives
// kIllFormedUtf8 and the length of the ill-formed part (the longest start of a valid
// sequence, at least one byte), so that each one stands for one replaced character as
// the Unicode standard recommends and text editors show it.
constexpr char32_t kIllFormedUtf8 = 0xFFFFFFFF;
struct Utf8Step {
    char32_t ch;
    size_t length;
};
// `size` must be at least 1.
Utf8Step decodeUtf8(const uint8_t* bytes, size_t size);

// Whole texts: 1252 bytes to UTF-8 and back (characters outside 1252 become '?';
// each ill-formed UTF-8 part becomes '?' too).
std::string toUtf8(const std::string& ansiText);
std::string fromUtf8(const std::string& utf8Text);

// Letter case folding of 1252 letters, for comparisons without regard to case.
uint8_t toUpper(uint8_t byte);
bool equalsIgnoreCase(const std::string& a, const std::string& b);

// The text without leading and trailing blanks (code 32).
std::string trimBlanks(const std::string& text);

}  // namespace pdb::ansi
