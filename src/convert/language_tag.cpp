#include "convert/language_tag.h"

#include <algorithm>
#include <vector>

namespace convert {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allOf(const std::string& s, bool (*test)(char)) {
    return std::all_of(s.begin(), s.end(), test);
}

bool isAlphanumeric(char c) {
    return isAlpha(c) || isDigit(c);
}

bool alpha(const std::string& s, size_t min, size_t max) {
    return s.size() >= min && s.size() <= max && allOf(s, isAlpha);
}

bool alphanumeric(const std::string& s, size_t min, size_t max) {
    return s.size() >= min && s.size() <= max && allOf(s, isAlphanumeric);
}

std::vector<std::string> subtagsOf(const std::string& tag) {
    std::vector<std::string> out(1);
    for (char c : tag) {
        if (c == '-') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The tags of the old registry that the grammar does not describe.
bool isIrregular(const std::string& tag) {
    static const char* const kIrregular[] = {
        "en-gb-oed", "i-ami", "i-bnn", "i-default", "i-enochian", "i-hak", "i-klingon", "i-lux", "i-mingo",
        "i-navajo", "i-pwn", "i-tao", "i-tay", "i-tsu", "sgn-be-fr", "sgn-be-nl", "sgn-ch-de",
    };
    const std::string lower = lowered(tag);
    return std::any_of(std::begin(kIrregular), std::end(kIrregular), [&](const char* t) { return lower == t; });
}

// "x-" and one or more subtags of 1 to 8 letters or digits, from `at` to the end.
bool isPrivateUse(const std::vector<std::string>& subtags, size_t at) {
    if (at >= subtags.size() || lowered(subtags[at]) != "x" || at + 1 == subtags.size()) return false;
    for (size_t i = at + 1; i < subtags.size(); ++i)
        if (!alphanumeric(subtags[i], 1, 8)) return false;
    return true;
}

}  // namespace

bool isLanguageTag(const std::string& tag) {
    if (isIrregular(tag)) return true;
    const std::vector<std::string> subtags = subtagsOf(tag);
    if (isPrivateUse(subtags, 0)) return true;
    size_t i = 0;
    const auto next = [&]() -> const std::string* { return i < subtags.size() ? &subtags[i] : nullptr; };
    // Language: 2 or 3 letters and up to three extended subtags of 3, or 4 to 8 letters.
    if (!alpha(subtags[0], 2, 8)) return false;
    ++i;
    if (subtags[0].size() <= 3)
        for (int extended = 0; extended < 3 && next() && alpha(*next(), 3, 3); ++extended) ++i;
    if (next() && alpha(*next(), 4, 4)) ++i;                                        // script
    if (next() && (alpha(*next(), 2, 2) || (next()->size() == 3 && allOf(*next(), isDigit)))) ++i;   // region
    // Variants: 5 to 8 letters or digits, or 4 starting with a digit.
    while (next() && (alphanumeric(*next(), 5, 8) || (alphanumeric(*next(), 4, 4) && isDigit((*next())[0])))) ++i;
    // Extensions: a letter or digit other than "x", then subtags of 2 to 8.
    while (next() && next()->size() == 1 && isAlphanumeric((*next())[0]) && lowered(*next()) != "x") {
        ++i;
        if (!next() || !alphanumeric(*next(), 2, 8)) return false;
        while (next() && alphanumeric(*next(), 2, 8)) ++i;
    }
    return i == subtags.size() || isPrivateUse(subtags, i);
}

}  // namespace convert
