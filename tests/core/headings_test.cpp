// Headings found in a text: which lines each rule takes, what a caption becomes, and that
// a pattern can neither crash nor hang the search.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "BoundedChild.h"
#include "core/headings.h"
#include "test_support.h"

namespace {

using coretest::asPairs;
using Pairs = std::vector<std::pair<std::string, int32_t>>;

Pairs found(const std::string& text, const pdb::HeadingRule& rule) {
    const auto headings = pdb::findHeadings(text, rule);
    EXPECT_TRUE(headings.ok()) << (headings.ok() ? "" : headings.error().description);
    return headings.ok() ? asPairs(*headings) : Pairs{};
}

pdb::HeadingRule ready(const char* name) {
    const pdb::HeadingRule* rule = pdb::readyHeadingRule(name);
    EXPECT_NE(rule, nullptr) << name;
    return rule ? *rule : pdb::HeadingRule{};
}

pdb::HeadingRule pattern(const std::string& regex) { return {pdb::HeadingRule::Kind::Pattern, regex}; }

TEST(Headings, ReadyRulesTakeTheirLinesOnly) {
    struct Case {
        const char* rule;
        std::string text;
        Pairs expected;
    } cases[] = {
        {"chapter", "Chapter 1\nIt was.\nCHAPTER TWO\n  Chapter III: Home\nchapter 4\nChapters\nThe Chapter\n",
         {{"Chapter 1", 0}, {"CHAPTER TWO", 18}, {"Chapter III: Hom", 30}}},
        {"part", "Part One\nPart of the plan.\nPART 2\nPart IV\nParty\n",
         {{"Part One", 0}, {"PART 2", 27}, {"Part IV", 34}}},
        {"roman", "I\nI went home.\nIV. The Return\nXII\nMIX: odd\nDID.\nIIII\nii\n",
         {{"I", 0}, {"IV. The Return", 15}, {"XII", 30}, {"MIX: odd", 34}}},
        {"markdown", "# One\nText #2\n## Two ##\n#NoBlank\n####### Seven\n   # Indented\n###### Six\n",
         {{"One", 0}, {"Two", 14}, {"Six", 61}}},
        {"capitals", "TITLE\n\nA LINE ALONE\n\nNOT ALONE\nnext line\n\n\xc9T\xc9 2\n\n1999\n\nLast one",
         {{"TITLE", 0}, {"A LINE ALONE", 7}, {"\xc9T\xc9 2", 42}}},
        {"capitals", "\n  ONLY  \n", {{"ONLY", 1}}},
        {"capitals", "SMALL \xe9 IN IT\n\nCAP\xc9", {{"CAP\xc9", 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.text);
        EXPECT_EQ(found(c.text, ready(c.rule)), c.expected);
    }
}

TEST(Headings, ReadyRulesAreNamedInAnyCase) {
    for (const pdb::ReadyHeadingRule& rule : pdb::readyHeadingRules()) {
        std::string upper = rule.name;
        for (char& c : upper) c = char(std::toupper(uint8_t(c)));
        EXPECT_EQ(pdb::readyHeadingRule(upper), &rule.rule) << rule.name;
    }
    EXPECT_EQ(pdb::readyHeadingRule("^Chapter"), nullptr);
}

TEST(Headings, CaptionIsTheTrimmedLineCutToTheCaptionField) {
    struct Case {
        const char* what;
        std::string line;
        std::string caption;
    } cases[] = {
        {"blanks and tabs around", " \t Heading \t", "Heading"},
        {"carriage return before the line feed", "Heading\r", "Heading"},
        {"cut to 16, then trimmed", "A heading of twenty-five", "A heading of twe"},
        {"a blank at the cut is dropped", "Fifteen letters and more", "Fifteen letters"},
        {"Markdown marker and closing hashes", "### Title ###", "Title"},
        {"hashes inside stay", "## C# and F#", "C# and F#"},
        {"a control character becomes a blank", "Tab\there\x01x", "Tab here x"},
        {"the reserved caption gets a dot", "  quillet LINK ", "quillet LINK."},
        {"the reserved caption after the cut", "Quillet Link    and so on", "Quillet Link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found("x\n" + c.line + "\ny", pattern("[A-Za-z]{3}")), (Pairs{{c.caption, 2}}));
    }
}

TEST(Headings, LinesWithoutACaptionAreNoHeadings) {
    EXPECT_EQ(found("#\n## \n \t \n\x01\x02\n###### ######\nok", pattern(".*")), (Pairs{{"ok", 27}}));
}

TEST(Headings, PositionsAreLineStartsToTheEnd) {
    EXPECT_EQ(found("H1\r\nbody\r\nH2", pattern("^H")), (Pairs{{"H1", 0}, {"H2", 10}}));
    EXPECT_EQ(found("", pattern("^")), Pairs{});
    EXPECT_EQ(found("body\n", pattern("^")), (Pairs{{"body", 0}}));
    // Bytes of the code page match as they are stored.
    EXPECT_EQ(found("x\n\xc9t\xe9\n", pattern("^\xc9")), (Pairs{{"\xc9t\xe9", 2}}));
}

TEST(Headings, BadPatternsFailWithASentence) {
    for (const std::string& bad : {std::string("Chapter ("), std::string("[a-"), std::string("*x"), std::string(),
                                   std::string("(C)\\1"), std::string("(a{1000}){1000}")}) {
        SCOPED_TRACE(bad);
        const auto result = pdb::findHeadings("Chapter (1)\n", pattern(bad));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().number, pdb::errBadArgument);
        EXPECT_NE(result.error().description.find("heading pattern"), std::string::npos)
            << result.error().description;
    }
    // The pattern is checked on an empty text too, as a dialog checks it while it is typed.
    EXPECT_FALSE(pdb::findHeadings("", pattern("(")).ok());
}

// Lines over the limit are never matched, however long, and a line at it is.
TEST(Headings, LongLinesAreNotMatched) {
    const std::string atLimit(pdb::kMaxHeadingLineLength, 'a');
    const std::string text = std::string(1000000, 'a') + "\n" + atLimit + "\n" + atLimit + "a";
    EXPECT_EQ(found(text, pattern("^(a|b)*$")), (Pairs{{std::string(16, 'a'), 1000001}}));
}

// Patterns that a backtracking matcher takes ages over on a line of a hundred letters.
TEST(Headings, PatternsThatWouldBacktrackWithoutEndAreQuick) {
    const std::string lines = std::string(200, 'a') + "\n" + std::string(300, 'a') + "b\n";
    for (const char* slow : {"(a*)*b", "(a|aa)*b", "((a*)*)*b$"})
        EXPECT_EQ(found(lines, pattern(slow)), (Pairs{{std::string(16, 'a'), 201}})) << slow;
}

// The starts of the lines of `text` that `regex` (std::regex, ECMAScript) finds something
// in, skipping blank lines and lines over the length limit: the simple reference for
// patterns in the syntax both matchers share.
std::vector<int32_t> referencePositions(const std::string& text, const std::string& regex) {
    const std::regex reference(regex, std::regex::ECMAScript);
    std::vector<int32_t> positions;
    std::string line;
    size_t start = 0;
    const auto lineEnds = [&](size_t next) {
        if (line.size() <= pdb::kMaxHeadingLineLength && line.find_first_not_of(" \t") != std::string::npos &&
            std::regex_search(line, reference))
            positions.push_back(int32_t(start));
        line.clear();
        start = next;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n')
            lineEnds(i + 1);
        else
            line += text[i];
    }
    lineEnds(text.size());
    return positions;
}

std::vector<int32_t> positionsFound(const std::string& text, const std::string& regex) {
    std::vector<int32_t> positions;
    for (const auto& [caption, position] : found(text, pattern(regex))) positions.push_back(position);
    return positions;
}

// Patterns in the syntax both matchers read alike. Every text line that has a letter or
// a digit has a caption, so the reference need not make captions.
const std::vector<std::string> kSharedSyntaxPatterns = {
    "^Chapter", "[0-9]+$", "\\bthe\\b", "^[A-Z ]+$", "a|b", "(ab)+", "x*", "^$", "[^a-z .]", "\\d{2,3}",
    "\\w+\\s\\w+", "e.$", "^(?:Part|PART)\\s", "[[:upper:]]{2}", "a+?b", "\xc9", "^.{5}$", "(a|ab)(c|bcd)(d*)",
    "[.:)]$", "^[ \\t]*[IVX]+\\.", "\\W\\D", "b{2,}|B",
};

TEST(Headings, PatternsFindTheLinesAStandardMatcherFinds) {
    const std::vector<std::string> texts = {
        "Chapter 1\nThe cat and the dog.\n\nPART 2 begins\nabcd ab\n  IV. Return\n12345\nEND.",
        "Chapter 1\r\nthe end\r\n\r\nCAPS LINE\r\nxxx\r\n\xc9t\xe9 here\r\n",
        "Part One\rabba\rBB\r\r99 bottles\rwhere the end is:\r",
        "mixed\r\nends\nand\rmore\n\rAB12\r\n\nlast line " + std::string(450, 'a') + "\nshort ab",
    };
    for (const std::string& regex : kSharedSyntaxPatterns)
        for (const std::string& text : texts) {
            SCOPED_TRACE(regex + " in " + text);
            EXPECT_EQ(positionsFound(text, regex), referencePositions(text, regex));
        }
}

// Random texts of the letters the patterns above look for, with every kind of line end,
// against the reference.
TEST(Headings, PatternsAgreeWithAStandardMatcherOnRandomTexts) {
    std::mt19937 random(27);
    const std::string alphabet = "aabbcdeABIVX19 .:\t\r\n\n";
    for (int round = 0; round < 200; ++round) {
        std::string text(std::uniform_int_distribution<size_t>(0, 120)(random), ' ');
        for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        const std::string& regex = kSharedSyntaxPatterns[size_t(round) % kSharedSyntaxPatterns.size()];
        SCOPED_TRACE(regex + " in \"" + text + "\"");
        EXPECT_EQ(positionsFound(text, regex), referencePositions(text, regex));
    }
}

// The ready rule for Roman numerals takes the lines that the rule looking ahead for a
// numeral letter took: every line of up to four of these characters, and long numerals.
TEST(Headings, RomanRuleTakesEveryNumeralAndNothingElse) {
    const std::string lookingAhead =
        R"(^[ \t]*(?=[IVXLCDM])M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})([.:)].*)?[ \t]*$)";
    const std::string characters = "IVXLCDM. a)";
    std::string text = "MMMMCMXCIX\nMMMDCCCLXXXVIII: Last\n MCMXCIV \nMMMMM\nIIII\nVX\n";
    std::vector<std::string> lines = {""};
    for (size_t length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& line : lines)
            for (const char c : characters) longer.push_back(line + c);
        for (const std::string& line : longer) text += line + '\n';
        lines = std::move(longer);
    }
    std::vector<int32_t> roman;
    for (const auto& [caption, position] : found(text, ready("roman"))) roman.push_back(position);
    EXPECT_EQ(roman, referencePositions(text, lookingAhead));
}

// Line ends are a carriage return and a line feed, a line feed, or a carriage return,
// alike for patterns and for lines standing alone.
TEST(Headings, EveryKindOfLineEndEndsALine) {
    struct Case {
        const char* what;
        std::string text;
        const char* rule;  // a ready rule, or nullptr for the pattern "^Chapter"
        Pairs expected;
    } cases[] = {
        {"carriage returns", "Chapter 1\rHello\rChapter 2\r", nullptr, {{"Chapter 1", 0}, {"Chapter 2", 16}}},
        {"line feeds", "Chapter 1\nHello\nChapter 2\n", nullptr, {{"Chapter 1", 0}, {"Chapter 2", 16}}},
        {"both", "Chapter 1\r\nHello\r\nChapter 2", nullptr, {{"Chapter 1", 0}, {"Chapter 2", 18}}},
        {"mixed", "Chapter 1\rHello\r\nChapter 2\nChapter 3", nullptr,
         {{"Chapter 1", 0}, {"Chapter 2", 17}, {"Chapter 3", 27}}},
        {"a line feed, then a carriage return", "x\n\rChapter 1", nullptr, {{"Chapter 1", 3}}},
        {"capitals between carriage returns", "TITLE\r\rtext\r\rNOTES\r", "capitals", {{"TITLE", 0}, {"NOTES", 13}}},
        {"capitals between both", "TITLE\r\n\r\ntext\r\nNOT ALONE\r\n\r\nEND", "capitals",
         {{"TITLE", 0}, {"END", 28}}},
        {"capitals: a carriage return and a line feed is one line end", "A\r\nB\r\n", "capitals", {}},
        {"capitals: a line feed and a carriage return are two", "A\n\rB\n\r", "capitals", {{"A", 0}, {"B", 3}}},
        {"markdown", "# One\rtext\r## Two", "markdown", {{"One", 0}, {"Two", 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.text, c.rule ? ready(c.rule) : pattern("^Chapter")), c.expected);
    }
}

// A pattern that would make a backtracking matcher try every way on every start of a
// line finishes on a 5 MB text of 400-byte lines: run in a child under a CPU guard, so
// that a runaway is a failed test.
TEST(Headings, PathologicalPatternsFinishOnALargeText) {
    std::string text;
    size_t lines = 0;
    while (text.size() < (size_t(5) << 20)) {
        text += std::string(398, 'a') + (++lines % 100 == 0 ? "b" : "a") + '\n';
    }
    const struct {
        const char* regex;
        size_t expected;
    } cases[] = {{"a*b", lines / 100}, {"(a|a)*b", lines / 100}, {"(.*){20}z", 0}, {"(a*)*b$", lines / 100}};
    for (const auto& c : cases) {
        const BoundedOutcome outcome = runBounded(
            [&] {
                const auto headings = pdb::findHeadings(text, pattern(c.regex));
                return headings ? std::to_string(headings->size()) : headings.error().description;
            },
            rlim_t(1) << 30, 30);
        EXPECT_TRUE(outcome.finished) << c.regex << ": " << outcome.failure;
        EXPECT_EQ(outcome.answer, std::to_string(c.expected)) << c.regex;
    }
}

// Patterns refused with the sentence that says why: what a matcher that steps through
// a line once cannot do, and patterns past the limits of nesting, repetition and memory.
TEST(Headings, PatternsPastWhatTheMatcherTakesAreRefusedWithTheirReason) {
    std::string tooLarge;
    for (int i = 0; i < 1000; ++i) tooLarge += "[a-z]{1000}";
    const std::string deepest = std::string(pdb::kMaxPatternNesting, '(') + "a" + std::string(pdb::kMaxPatternNesting, ')');
    const struct {
        std::string regex;
        const char* why;  // empty: the pattern is taken
    } cases[] = {
        {"(C)\\1", "uses a back-reference (as \\1), which a heading pattern cannot hold."},
        {"(a)(b)\\2", "uses a back-reference"},
        {"[\\1]", "is not a regular expression"},
        {"\\\\1", ""},
        {"Chapter(?= 1)", "looks ahead or behind"},
        {"Chapter(?! 1)", "looks ahead or behind"},
        {"(?<=a)b", "looks ahead or behind"},
        {"(?<!a)b", "looks ahead or behind"},
        {"[(?=]a", ""},
        {"\\(?=a", ""},
        {"(?:a)", ""},
        {"(a{100}){100}", "is too large: it repeats a part more than 1,000 times in all."},
        {"a{1001}", "is too large: it repeats"},
        {"(a{10}){100}", ""},
        {"x{2,1}", "is not a regular expression"},
        {tooLarge, "is too large: it would take too much memory to match."},
        {deepest, ""},
        {"(" + deepest + ")", "nests its groups more than 100 deep."},
        {std::string(200, '(') + std::string(200, ')'), "nests its groups more than 100 deep."},
        {std::string(200, '[') + "(]" + std::string(200, ')'), "is not a regular expression"},
        {std::string(200, '\\') + std::string(200, '('), "nests its groups"},
        {"\\(" + std::string(199, '(') + ")", "nests its groups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regex.substr(0, 60));
        const auto result = pdb::findHeadings("Chapter 1\nab\n", pattern(c.regex));
        if (std::string(c.why).empty()) {
            EXPECT_TRUE(result.ok()) << result.error().description;
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().number, pdb::errBadArgument);
        EXPECT_NE(result.error().description.find(c.why), std::string::npos) << result.error().description;
        EXPECT_EQ(result.error().description.rfind("The heading pattern \"", 0), 0u) << result.error().description;
        EXPECT_LT(result.error().description.size(), 200u) << "a long pattern is shown cut short";
    }
}

// Twenty thousand nested groups are refused with a sentence, in a child under a memory
// limit, so that a crash is a failed test.
TEST(Headings, DeeplyNestedGroupsAreRefusedWithoutACrash) {
    const std::string nested = std::string(20000, '(') + "a" + std::string(20000, ')');
    const BoundedOutcome outcome = runBounded([&] {
        const auto result = pdb::findHeadings("a\n", pattern(nested));
        return result ? std::string("taken") : result.error().description;
    });
    ASSERT_TRUE(outcome.finished) << outcome.failure;
    EXPECT_NE(outcome.answer.find("nests its groups more than 100 deep."), std::string::npos) << outcome.answer;
}

// A message shows the pattern in UTF-8, as the user typed it.
TEST(Headings, AMessageShowsThePatternsOwnCharacters) {
    const auto result = pdb::findHeadings("", pattern("\xc9t\xe9 ("));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description,
              "The heading pattern \"\xc3\x89t\xc3\xa9 (\" is not a regular expression: missing ): \xc3\x89t\xc3\xa9 (.");
}

TEST(Headings, AStoppedSearchEndsEarly) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "Chapter\n";
    const auto all = pdb::findHeadings(text, pattern("^Chapter"), [] { return false; });
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->size(), 5000u);
    const auto none = pdb::findHeadings(text, pattern("^Chapter"), [] { return true; });
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

}  // namespace
