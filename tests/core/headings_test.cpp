// Headings found in a text: which lines each rule takes, what a caption becomes, and that
// a pattern can neither crash nor hang the search.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

}  // namespace
