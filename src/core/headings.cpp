#include "core/headings.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/ansi.h"
#include "core/document.h"
#include "core/recbuild.h"

namespace pdb {
namespace {

using Kind = HeadingRule::Kind;

// A line of a text: [start, end) without its line end, which is a carriage return and a
// line feed, a line feed or a carriage return. After the last line end comes one more
// line, maybe empty.
struct Line {
    size_t start, end;
    size_t next;  // where the next line starts; past the text's end for the last line
};

Line lineAt(const std::string& text, size_t start) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    return {start, end, end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1)};
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool isBlankLine(const std::string& text, const Line& line) {
    return std::all_of(text.begin() + int64_t(line.start), text.begin() + int64_t(line.end), isBlankOrTab);
}

// The capital letters of the code page: those that some small letter becomes.
const std::array<bool, 256>& capitalLetters() {
    static const std::array<bool, 256> capitals = [] {
        std::array<bool, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            if (const uint8_t upper = ansi::toUpper(uint8_t(byte)); upper != byte) table[upper] = true;
        return table;
    }();
    return capitals;
}

bool isInCapitals(std::string_view line) {
    bool capital = false;
    for (const char c : line) {
        const uint8_t byte = uint8_t(c);
        if (ansi::toUpper(byte) != byte) return false;     // a small letter
        capital |= capitalLetters()[byte];
    }
    return capital;
}

std::string trimmed(const std::string& text) {
    const size_t first = std::find_if_not(text.begin(), text.end(), isBlankOrTab) - text.begin();
    const size_t last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrTab).base() - text.begin();
    return first < last ? text.substr(first, last - first) : std::string();
}

// Without a leading "#" to "######" and a blank (or nothing: an empty heading), and then
// without the closing "#"s that Markdown allows.
std::string withoutMarkdownMarker(const std::string& caption) {
    const size_t hashes = std::min(caption.find_first_not_of('#'), caption.size());
    if (hashes == 0 || hashes > 6) return caption;
    if (hashes == caption.size()) return std::string();
    if (!isBlankOrTab(caption[hashes])) return caption;
    std::string rest = trimmed(caption.substr(hashes));
    const size_t closing = rest.find_last_not_of('#');
    if (closing == std::string::npos) return std::string();
    if (closing + 1 < rest.size() && isBlankOrTab(rest[closing]))
        rest = trimmed(rest.substr(0, closing));
    return rest;
}

std::string captionOf(const std::string& line) {
    std::string caption = line;
    // A caption holds no control character: a grid or a reader would show it as nothing.
    for (char& c : caption)
        if (c != '\t' && ansi::isControlCharacter(ansi::toUnicode(uint8_t(c)))) c = ' ';
    caption = trimmed(withoutMarkdownMarker(trimmed(caption)));
    caption = trimmed(caption.substr(0, kCaptionFieldSize));
    for (char& c : caption)
        if (c == '\t') c = ' ';
    if (isReservedCaption(caption)) caption += '.';
    return caption;
}

// `n` in digits, a comma between each three from the right: "1,000".
std::string withThousands(size_t n) {
    std::string digits = std::to_string(n);
    for (ptrdiff_t at = ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

// The memory a compiled pattern and its matching may take; a larger pattern is refused.
constexpr int64_t kMaxPatternMemory = int64_t(8) << 20;

// A pattern or a part of one as an error message shows it: in UTF-8, a long one cut short.
std::string shownPattern(const std::string& pattern) {
    constexpr size_t kShownBytes = 40;
    if (pattern.size() <= kShownBytes) return ansi::toUtf8(pattern);
    return ansi::toUtf8(pattern.substr(0, kShownBytes)) + "...";
}

Error patternError(const std::string& pattern, const std::string& why) {
    return Error{errBadArgument, "The heading pattern \"" + shownPattern(pattern) + "\" " + why, pattern};
}

// Why `pattern` holds what a matcher that steps through a line once cannot take, or
// nests its groups deeper than kMaxPatternNesting; empty when it does neither. Escapes
// and character classes are read as the matcher reads them, so that "\\(" and "[(]"
// open no group.
std::string constructProblem(const std::string& pattern) {
    size_t depth = 0;
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (!inClass && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
                return "uses a back-reference (as \\1), which a heading pattern cannot hold.";
            ++i;
        } else if (inClass) {
            inClass = c != ']';
        } else if (c == '[') {
            inClass = true;
            if (pattern.compare(i + 1, 1, "^") == 0) ++i;
            if (pattern.compare(i + 1, 1, "]") == 0) ++i;  // a "]" first in a class is itself
        } else if (c == '(') {
            for (const char* lookAround : {"?=", "?!", "?<=", "?<!"})
                if (pattern.compare(i + 1, std::char_traits<char>::length(lookAround), lookAround) == 0)
                    return "looks ahead or behind (as (?=...) or (?!...)), which a heading pattern cannot do.";
            if (++depth > kMaxPatternNesting)
                return "nests its groups more than " + withThousands(kMaxPatternNesting) + " deep.";
        } else if (c == ')' && depth > 0) {
            --depth;
        }
    }
    return {};
}

// A repetition whose upper bound is below its lower bound, as "{2,1}".
bool isReversedRepetition(const std::string& repetition) {
    unsigned least = 0, most = 0;
    char close = 0;
    return std::sscanf(repetition.c_str(), "{%u,%u%c", &least, &most, &close) == 3 && close == '}' && most < least;
}

std::string compileProblem(const RE2& compiled) {
    switch (compiled.error_code()) {
    case RE2::ErrorPatternTooLarge:
        return "is too large: it would take too much memory to match.";
    case RE2::ErrorRepeatSize:
        if (!isReversedRepetition(compiled.error_arg()))
            return "is too large: it repeats a part more than " + withThousands(kMaxPatternRepetition) +
                   " times in all.";
        [[fallthrough]];
    default: {
        // The matcher's message ends with the part of the pattern it could not read.
        const std::string& error = compiled.error();
        const std::string part = ": " + compiled.error_arg();
        const bool endsWithPart = error.size() >= part.size() && error.compare(error.size() - part.size(), part.size(), part) == 0;
        return "is not a regular expression: " +
               (endsWithPart ? error.substr(0, error.size() - part.size()) + ": " + shownPattern(compiled.error_arg())
                             : shownPattern(error)) +
               ".";
    }
    }
}

Result<std::unique_ptr<RE2>> compiledPattern(const std::string& pattern) {
    if (pattern.empty()) return patternError(pattern, "is empty.");
    if (const std::string problem = constructProblem(pattern); !problem.empty())
        return patternError(pattern, problem);
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);  // Windows-1252 bytes match as they are stored
    options.set_never_capture(true);
    options.set_max_mem(kMaxPatternMemory);
    options.set_log_errors(false);
    auto compiled = std::make_unique<RE2>(pattern, options);
    if (!compiled->ok()) return patternError(pattern, compileProblem(*compiled));
    return compiled;
}

}  // namespace

const std::vector<ReadyHeadingRule>& readyHeadingRules() {
    static const std::vector<ReadyHeadingRule> rules = {
        {"chapter", "Lines beginning \"Chapter\" or \"CHAPTER\"", {Kind::Pattern, R"(^[ \t]*(Chapter|CHAPTER)\b)"}},
        {"part", "Lines beginning \"Part\" or \"PART\" and a number or a capitalised word",
         {Kind::Pattern, R"(^[ \t]*(Part|PART)[ \t]+([0-9]+|[A-Z][A-Za-z]*)\b)"}},
        {"roman", "Lines beginning with a Roman numeral, alone or followed by \".\", \":\" or \")\"",
         {Kind::Pattern,
          R"(^[ \t]*\bM{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})([.:)].*)?[ \t]*$)"}},
        {"capitals", "Lines in capitals standing alone between blank lines", {Kind::Capitals, ""}},
        {"markdown", "Markdown headings: lines beginning \"#\" to \"######\" and a blank",
         {Kind::Pattern, R"(^#{1,6}[ \t]+[^ \t])"}},
    };
    return rules;
}

const HeadingRule* readyHeadingRule(const std::string& name) {
    for (const ReadyHeadingRule& ready : readyHeadingRules())
        if (ansi::equalsIgnoreCase(ready.name, name)) return &ready.rule;
    return nullptr;
}

Result<std::vector<Bookmark>> findHeadings(const std::string& text, const HeadingRule& rule,
                                           const HeadingSearchStopped& stopped) {
    std::unique_ptr<RE2> pattern;
    if (rule.kind == Kind::Pattern) {
        Result<std::unique_ptr<RE2>> compiled = compiledPattern(rule.pattern);
        if (!compiled) return compiled.error();
        pattern = std::move(*compiled);
    }
    // How many lines are looked at between two questions to `stopped`.
    constexpr size_t kLinesBetweenStops = 1024;
    std::vector<Bookmark> headings;
    bool previousIsBlank = true;  // the start of the text counts as a blank line
    Line line = lineAt(text, 0);
    for (size_t i = 0;; ++i) {
        if (stopped && i % kLinesBetweenStops == 0 && stopped()) break;
        const bool last = line.next > text.size();
        // After the last line, the end of the text counts as a blank line.
        const Line following = last ? Line{text.size(), text.size(), text.size() + 1} : lineAt(text, line.next);
        const bool blank = isBlankLine(text, line);
        if (!blank && line.end - line.start <= kMaxHeadingLineLength) {
            const std::string_view content(text.data() + line.start, line.end - line.start);
            const bool heading = pattern ? RE2::PartialMatch(re2::StringPiece(content.data(), content.size()), *pattern)
                                         : isInCapitals(content) && previousIsBlank && isBlankLine(text, following);
            if (heading) {
                std::string caption = captionOf(std::string(content));
                if (!caption.empty()) headings.push_back({std::move(caption), int32_t(line.start)});
            }
        }
        if (last) break;
        previousIsBlank = blank;
        line = following;
    }
    return headings;
}

}  // namespace pdb
