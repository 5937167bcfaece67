#include "convert/page_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>

#include "convert/import_limits.h"
#include "convert/markup_chars.h"
#include "core/ansi.h"

namespace convert {
namespace {

using markup::isBlank;
using markup::lowerAscii;
using markup::startsWithNoCase;

const char kReplacement[] = "\xEF\xBF\xBD";
const char kWindows1252[] = "windows-1252";
const size_t kDeclarationReach = 1024;

std::string trimmed(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// The length of the well-formed UTF-8 character at `p` (of `n` bytes), or 0.
size_t utf8Length(const unsigned char* p, size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;     // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

struct Utf8Survey {
    bool wellFormed = true;
    bool beyondAscii = false;   // holds a well-formed character beyond ASCII
};

Utf8Survey surveyUtf8(const std::string& bytes) {
    Utf8Survey survey;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8Length(p + i, bytes.size() - i);
        if (length == 0) survey.wellFormed = false;
        if (length > 1) survey.beyondAscii = true;
        i += length == 0 ? 1 : length;
    }
    return survey;
}

std::string mendedUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8Length(p + i, bytes.size() - i);
        if (length == 0) out += kReplacement;
        else out.append(bytes, i, length);
        i += length == 0 ? 1 : length;
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 from `from` on as UTF-8; a lone surrogate and an odd last byte become U+FFFD.
std::string utf16ToUtf8(const std::string& bytes, size_t from, bool bigEndian) {
    const auto unitAt = [&](size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? uint32_t(first << 8 | second) : uint32_t(second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size());
    size_t i = from;
    for (; i + 1 < bytes.size(); i += 2) {
        const uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) out += kReplacement;
        else appendUtf8(out, unit);
    }
    if (i < bytes.size()) out += kReplacement;
    return out;
}

// The bytes read in `charset` through iconv, each byte that cannot be read as U+FFFD;
// nothing when iconv does not know the charset.
std::optional<std::string> convertedToUtf8(const std::string& bytes, const std::string& charset) {
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[1 << 16];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t done = iconv(converter, &in, &inLeft, &o, &oLeft);
        const int why = errno;
        out.append(buffer, size_t(o - buffer));
        if (done != size_t(-1) || why == E2BIG) continue;
        out += kReplacement;
        if (why == EINVAL) break;      // a character cut off at the end
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    // What a stateful charset still holds
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, size_t(o - buffer));
    iconv_close(converter);
    return out;
}

// The value that follows `at` (past blanks, an '=' and blanks), quoted or not.
std::string valueAfter(const std::string& s, size_t at, const char* stops) {
    while (at < s.size() && isBlank(s[at])) ++at;
    if (at >= s.size() || s[at] != '=') return std::string();
    ++at;
    while (at < s.size() && isBlank(s[at])) ++at;
    if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
        const size_t end = s.find(s[at], at + 1);
        return end == std::string::npos ? std::string() : s.substr(at + 1, end - at - 1);
    }
    const size_t end = s.find_first_of(stops, at);
    return s.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The charset that the attributes of a <meta> tag declare, or empty.
std::string metaCharset(const std::string& tag) {
    const std::string lower = lowerAscii(tag);
    for (size_t at = lower.find("charset"); at != std::string::npos; at = lower.find("charset", at + 7)) {
        // An attribute of its own, or inside the content of an http-equiv.
        const bool attribute = at > 0 && isBlank(lower[at - 1]);
        const bool inContent = lower.find("http-equiv") != std::string::npos && lower.find("content") < at;
        if (!attribute && !inContent) continue;
        const std::string value = trimmed(valueAfter(tag, at + 7, attribute ? " \t\n\r\f>/" : " \t\n\r\f;\"'>"));
        if (!value.empty()) return value;
    }
    return std::string();
}

// The charset that the start of the page declares, or empty.
std::string declaredCharset(const std::string& bytes) {
    const std::string head = bytes.substr(0, kDeclarationReach);
    if (head.compare(0, 5, "<?xml") == 0) {
        const size_t end = head.find("?>");
        const size_t encoding = head.find("encoding");
        if (end != std::string::npos && encoding < end) return trimmed(valueAfter(head, encoding + 8, " \t\n\r\f?"));
    }
    for (size_t at = head.find('<'); at != std::string::npos; at = head.find('<', at + 1)) {
        if (!startsWithNoCase(head, at, "<meta") || at + 5 >= head.size() || !isBlank(head[at + 5])) continue;
        const size_t end = head.find('>', at);
        const std::string charset = metaCharset(head.substr(at + 5, end == std::string::npos ? end : end - at - 5));
        if (!charset.empty()) return charset;
    }
    return std::string();
}

// The name iconv knows a declared charset by, where browsers read the label as another
// charset: Latin-1 and ASCII as Windows-1252, the national standards as the Windows
// code pages that extend them. A page that declares UTF-16 in bytes readable as ASCII
// is no UTF-16.
std::string iconvName(const std::string& label) {
    static const std::map<std::string, std::string> kAliases = {
        {"utf8", "utf-8"}, {"unicode-1-1-utf-8", "utf-8"}, {"utf-16", "utf-8"}, {"utf-16le", "utf-8"},
        {"utf-16be", "utf-8"}, {"unicode", "utf-8"}, {"ucs-2", "utf-8"},
        // A declaration that could be read as ASCII cannot be in one of these encodings:
        // the page is read as UTF-8, as browsers read it.
        {"utf16", "utf-8"}, {"utf-32", "utf-8"}, {"utf32", "utf-8"}, {"utf-32le", "utf-8"}, {"utf-32be", "utf-8"},
        {"ucs-4", "utf-8"}, {"ucs4", "utf-8"}, {"utf-7", "utf-8"}, {"utf7", "utf-8"}, {"csunicode", "utf-8"},
        {"iso-10646-ucs-2", "utf-8"}, {"iso-10646-ucs-4", "utf-8"}, {"ucs-2le", "utf-8"}, {"ucs-2be", "utf-8"},
        {"iso-8859-1", kWindows1252}, {"iso8859-1", kWindows1252}, {"iso_8859-1", kWindows1252},
        {"latin1", kWindows1252}, {"l1", kWindows1252}, {"ascii", kWindows1252}, {"us-ascii", kWindows1252},
        {"cp1252", kWindows1252}, {"x-cp1252", kWindows1252}, {"cp819", kWindows1252}, {"ibm819", kWindows1252},
        {"x-user-defined", kWindows1252},
        {"iso-8859-9", "windows-1254"}, {"latin5", "windows-1254"}, {"tis-620", "windows-874"},
        {"iso-8859-11", "windows-874"}, {"gb2312", "gbk"}, {"x-gbk", "gbk"}, {"chinese", "gbk"},
        {"euc-kr", "cp949"}, {"ks_c_5601-1987", "cp949"}, {"korean", "cp949"}, {"shift_jis", "cp932"},
        {"sjis", "cp932"}, {"x-sjis", "cp932"}, {"ms_kanji", "cp932"}, {"windows-31j", "cp932"},
        {"big5", "big5-hkscs"}, {"x-mac-roman", "macintosh"}, {"mac", "macintosh"}};
    const std::string lower = lowerAscii(label);
    const auto alias = kAliases.find(lower);
    return alias == kAliases.end() ? lower : alias->second;
}

}  // namespace

pdb::Result<std::string> pageAsUtf8(std::string bytes, const std::string& path, const std::string& source) {
    const auto startsWith = [&](const char* mark, size_t size) { return bytes.compare(0, size, mark, size) == 0; };
    if (startsWith("\xEF\xBB\xBF", 3)) return mendedUtf8(bytes.substr(3));
    if (startsWith("\xFF\xFE", 2)) return utf16ToUtf8(bytes, 2, false);
    if (startsWith("\xFE\xFF", 2)) return utf16ToUtf8(bytes, 2, true);
    // An XML declaration in UTF-16 without a byte-order mark
    if (startsWith("<\0?\0", 4)) return utf16ToUtf8(bytes, 0, false);
    if (startsWith("\0<\0?", 4)) return utf16ToUtf8(bytes, 0, true);

    const std::string declared = declaredCharset(bytes);
    const std::string charset = declared.empty() ? std::string() : iconvName(declared);
    if (charset == kWindows1252) return pdb::ansi::toUtf8(bytes);
    if (!charset.empty() && charset != "utf-8") {
        if (std::optional<std::string> converted = convertedToUtf8(bytes, charset)) return *converted;
        return unreadableBook(source, "The page \"" + path + "\" declares the character set \"" + declared +
                                          "\", which is not known; it is not read.");
    }
    const Utf8Survey survey = surveyUtf8(bytes);
    if (survey.wellFormed) return bytes;
    if (charset.empty() && !survey.beyondAscii) return pdb::ansi::toUtf8(bytes);
    return mendedUtf8(bytes);
}

}  // namespace convert
