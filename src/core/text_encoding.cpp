#include "core/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "core/ansi.h"
#include "core/io/file_access.h"
#include "core/io/huge_pages.h"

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
    return beyondAscii;
}

// Turns the UTF-8 of `out.text` into its 1252 bytes where it stands: every character takes at
// least as many bytes as its 1252 byte, so what is written never overtakes what is read.
void readUtf8InPlace(Windows1252Text& out) {
    out.readAs = TextEncoding::Utf8;
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(out.text.data());
    const size_t size = out.text.size();
    size_t i = startsWithByteOrderMark(bytes, size) ? sizeof kByteOrderMark : 0;
    size_t o = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            const size_t run = asciiRun(bytes + i, size - i);
            if (o != i) std::memmove(bytes + o, bytes + i, run);
            i += run;
            o += run;
            continue;
        }
        const ansi::Utf8Step step = ansi::decodeUtf8(bytes + i, size - i);
        const uint8_t byte = step.ch == ansi::kIllFormedUtf8 ? uint8_t('?') : ansi::fromUnicode(step.ch);
        if (byte == '?') ++out.replaced;
        bytes[o++] = byte;
        i += step.length;
    }
    out.text.resize(o);
}

}  // namespace

Windows1252Text toWindows1252(std::string bytes, TextEncoding encoding) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (encoding == TextEncoding::Detect)
        encoding = startsWithByteOrderMark(data, bytes.size()) || isUtf8BeyondAscii(data, bytes.size())
                       ? TextEncoding::Utf8
                       : TextEncoding::Windows1252;
    Windows1252Text out;
    out.text = std::move(bytes);
    if (encoding == TextEncoding::Utf8) readUtf8InPlace(out);
    return out;
}

Windows1252Text toWindows1252(const uint8_t* bytes, size_t size, TextEncoding encoding) {
    std::string copy;
    reserveLarge(copy, size);
    copy.assign(reinterpret_cast<const char*>(bytes), size);
    return toWindows1252(std::move(copy), encoding);
}

Result<Windows1252Text> readTextFile(const std::string& path, TextEncoding encoding) {
    Result<std::string> bytes = readWholeFileAsString(path);
    if (!bytes) return bytes.error();
    return toWindows1252(std::move(*bytes), encoding);
}

std::string replacedCharactersMessage(size_t replaced) {
    return std::to_string(replaced) +
           (replaced == 1 ? " character could not be stored in the document and was replaced by \"?\"."
                          : " characters could not be stored in the document and were replaced by \"?\".");
}

}  // namespace pdb
