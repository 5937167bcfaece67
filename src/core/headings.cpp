#include "core/headings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <regex>

#include "core/ansi.h"
#include "core/document.h"
#include "core/recbuild.h"

namespace pdb {
namespace {

using Kind = HeadingRule::Kind;

struct Line {
    size_t start, end;  // [start, end), without the line feed and a carriage return before it
};

std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() + 1 : end + 1;
        if (end == std::string::npos) end = text.size();
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back({start, end});
        start = next;
    }
    return lines;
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

bool isInCapitals(const std::string& line) {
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

Error patternError(const std::string& pattern, const std::string& why) {
    return Error{errBadArgument, "The heading pattern \"" + pattern + "\" " + why, pattern};
}

// Matched by an automaton that steps through the line once, where the library offers
// it: a pattern that would backtrack without end, as "(a*)*b", then takes time in
// proportion to the line, and no back-reference is allowed.
#if defined(__GLIBCXX__)
constexpr std::regex::flag_type kSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;
#else
constexpr std::regex::flag_type kSyntax = std::regex::ECMAScript;
#endif

std::string regexProblem(const std::regex_error& e) {
    switch (e.code()) {
    case std::regex_constants::error_space:
        return "is too large: it would take too much memory to match.";
    case std::regex_constants::error_backref:
        return "uses a back-reference (as \\1), which a heading pattern cannot hold.";
    case std::regex_constants::error_complexity:
    case std::regex_constants::error_stack:
        return "is too complex to match against a line of the text.";
    default:
        return std::string("is not a regular expression: ") + e.what() + ".";
    }
}

}  // namespace

const std::vector<ReadyHeadingRule>& readyHeadingRules() {
    static const std::vector<ReadyHeadingRule> rules = {
        {"chapter", "Lines beginning \"Chapter\" or \"CHAPTER\"", {Kind::Pattern, R"(^[ \t]*(Chapter|CHAPTER)\b)"}},
        {"part", "Lines beginning \"Part\" or \"PART\" and a number or a capitalised word",
         {Kind::Pattern, R"(^[ \t]*(Part|PART)[ \t]+([0-9]+|[A-Z][A-Za-z]*)\b)"}},
        {"roman", "Lines beginning with a Roman numeral, alone or followed by \".\", \":\" or \")\"",
         {Kind::Pattern,
          R"(^[ \t]*(?=[IVXLCDM])M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})([.:)].*)?[ \t]*$)"}},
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

Result<std::vector<Bookmark>> findHeadings(const std::string& text, const HeadingRule& rule) {
    std::optional<std::regex> pattern;
    if (rule.kind == Kind::Pattern) {
        if (rule.pattern.empty()) return patternError(rule.pattern, "is empty.");
        try {
            pattern.emplace(rule.pattern, kSyntax);
        } catch (const std::regex_error& e) {
            return patternError(rule.pattern, regexProblem(e));
        }
    }
    const std::vector<Line> lines = linesOf(text);
    std::vector<Bookmark> headings;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.end - line.start > kMaxHeadingLineLength || isBlankLine(text, line)) continue;
        const std::string content = text.substr(line.start, line.end - line.start);
        bool heading = false;
        if (pattern) {
            try {
                heading = std::regex_search(content, *pattern);
            } catch (const std::regex_error& e) {
                return patternError(rule.pattern, regexProblem(e));
            }
        } else {
            heading = isInCapitals(content) && (i == 0 || isBlankLine(text, lines[i - 1])) &&
                      (i + 1 == lines.size() || isBlankLine(text, lines[i + 1]));
        }
        if (!heading) continue;
        std::string caption = captionOf(content);
        if (!caption.empty()) headings.push_back({std::move(caption), int32_t(line.start)});
    }
    return headings;
}

}  // namespace pdb
