/*
 * Turns a file's bytes into Windows-1252 text. The source is taken as UTF-8 or as Windows-1252,
 * either as asked or by detection. UTF-8 input is decoded one character to one byte, and each
 * character that cannot be stored is counted as replaced. Windows-1252 input is copied as it is.
 * The output buffer is reserved first, so that the huge-page hint covers it.
 */
#include "text_encoding.h"

#include <cstdint>
#include <cstring>

#include "ansi.h"
#include "file_access.h"
#include "huge_pages.h"

namespace pdb {
namespace {

constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool startsWithByteOrderMark(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == kByteOrderMark[0] && bytes[1] == kByteOrderMark[1] &&
           bytes[2] == kByteOrderMark[2];
}

// The number of ASCII bytes from `bytes` on, eight tested at once.
size_t asciiRun(const uint8_t* bytes, size_t size) {
    size_t n = 0;
    // memcpy loads each eight bytes without an aligned read; a word with any high bit set ends the
    // word loop, and the byte loop then finds the exact first non-ASCII byte.
    for (; n + 8 <= size; n += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + n, sizeof v);
        if (v & 0x8080808080808080ull) break;
    }
    while (n < size && bytes[n] < 0x80) ++n;
    return n;
}

// Well-formed UTF-8 with at least one character beyond ASCII.
bool isUtf8BeyondAscii(const uint8_t* bytes, size_t size) {
    bool beyondAscii = false;
    for (size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            i += asciiRun(bytes + i, size - i);
            continue;
        }
        const ansi::Utf8Step step = ansi::decodeUtf8(bytes + i, size - i);
        if (step.ch == ansi::kIllFormedUtf8) return false;
        beyondAscii = true;
        i += step.length;
    }
    // A text of only ASCII gives false, so detection takes it as Windows-1252, which reads ASCII
    // the same way.
    return beyondAscii;
}

Windows1252Text readUtf8(const uint8_t* bytes, size_t size) {
    Windows1252Text out;
    out.readAs = TextEncoding::Utf8;
    size_t i = startsWithByteOrderMark(bytes, size) ? sizeof kByteOrderMark : 0;
    // size - i is an upper bound: each ASCII byte and each multibyte sequence yields exactly one
    // output byte.
    out.text.reserve(size - i);
    preferHugePages(out.text.data(), out.text.capacity());
    while (i < size) {
        if (bytes[i] < 0x80) {
            const size_t run = asciiRun(bytes + i, size - i);
            out.text.append(reinterpret_cast<const char*>(bytes + i), run);
            i += run;
            continue;
        }
        const ansi::Utf8Step step = ansi::decodeUtf8(bytes + i, size - i);
        const uint8_t byte = step.ch == ansi::kIllFormedUtf8 ? uint8_t('?') : ansi::fromUnicode(step.ch);
        // A '?' typed in the source is ASCII and is copied in the run above, so only ill-formed or
        // unmappable characters are counted.
        if (byte == '?') ++out.replaced;
        out.text += char(byte);
        i += step.length;
    }
    return out;
}

}  // namespace

Windows1252Text toWindows1252(const uint8_t* bytes, size_t size, TextEncoding encoding) {
    // UTF-8 is chosen on a byte order mark, or when the whole text is well-formed UTF-8 with at
    // least one multibyte character.
    if (encoding == TextEncoding::Detect)
        encoding = startsWithByteOrderMark(bytes, size) || isUtf8BeyondAscii(bytes, size) ? TextEncoding::Utf8
                                                                                          : TextEncoding::Windows1252;
    if (encoding == TextEncoding::Utf8) return readUtf8(bytes, size);
    Windows1252Text out;
    out.text.reserve(size);
    preferHugePages(out.text.data(), out.text.capacity());
    out.text.assign(reinterpret_cast<const char*>(bytes), size);
    return out;
}

Result<Windows1252Text> readTextFile(const std::string& path, TextEncoding encoding) {
    const Result<Bytes> bytes = readWholeFile(path);
    if (!bytes) return bytes.error();
    return toWindows1252(bytes->data(), bytes->size(), encoding);
}

std::string replacedCharactersMessage(size_t replaced) {
    return std::to_string(replaced) +
           (replaced == 1 ? " character could not be stored in the document and was replaced by \"?\"."
                          : " characters could not be stored in the document and were replaced by \"?\".");
}

}  // namespace pdb
