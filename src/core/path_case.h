#pragma once
// How this platform tells file paths apart: Windows ignores letter case; elsewhere
// "book.pdb" and "BOOK.pdb" are two files.

#include <algorithm>
#include <string_view>

#ifdef _WIN32
inline constexpr bool kPathsIgnoreLetterCase = true;
#else
inline constexpr bool kPathsIgnoreLetterCase = false;
#endif

// True when `a` and `b` spell the same path by the platform's rule.
inline bool samePath(std::u16string_view a, std::u16string_view b) {
    if (!kPathsIgnoreLetterCase) return a == b;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}
