#pragma once
// The ASCII character rules that markup is written in, whatever the page's encoding.

#include <string>

namespace convert::markup {

// The blanks that separate words and attributes in HTML.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string s) {
    for (char& c : s) c = lowerAscii(c);
    return s;
}

// Whether `s` holds `lowerPrefix` (in lower case) at `at`, in either case.
inline bool startsWithNoCase(const std::string& s, size_t at, const std::string& lowerPrefix) {
    if (at > s.size() || s.size() - at < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (lowerAscii(s[at + i]) != lowerPrefix[i]) return false;
    return true;
}

}  // namespace convert::markup
