// The order of document names in the documents list.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/name_order.h"
#include "core/splitter.h"
#include "test_support.h"

namespace {

// The parts of a series sort in the series' order, whatever the length of its base name
// (one of 28 characters and more is cut as the letters grow).
TEST(NameOrder, ASeriesSortsAsItRuns) {
    const std::string base40 = "A base name of forty characters, exactly";
    for (const std::string& base : {std::string("Tale"), base40.substr(0, 28), base40.substr(0, 29), base40}) {
        SCOPED_TRACE(base);
        std::vector<std::string> expected;
        for (int n = 0; n < 720; ++n) expected.push_back(pdb::seriesName(base, n));  // "A" to "AAR"
        std::vector<std::string> names = expected;
        std::shuffle(names.begin(), names.end(), std::mt19937(19));
        std::stable_sort(names.begin(), names.end(), pdb::documentNameLess);
        EXPECT_EQ(names, expected);
    }
}

// Two series whose base names start alike stay apart, each whole and in order.
TEST(NameOrder, SeriesOfLikeNamesStayApart) {
    std::vector<std::string> expected;
    for (const char* base : {"Tale", "Tale Two", "Tales"})
        for (int n = 0; n < 30; ++n) expected.push_back(pdb::seriesName(base, n));
    std::vector<std::string> names = expected;
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(), pdb::documentNameLess);
    EXPECT_EQ(names, expected);
}

// Series letters compare as the series runs; everything else keeps the case-sensitive
// byte order.
TEST(NameOrder, PairsOfNames) {
    const struct {
        std::string before, after;
    } cases[] = {
        {"Book A", "Book B"},
        {"Book Z", "Book AA"},
        {"Book AZ", "Book BA"},
        {"Book ZZ", "Book AAA"},
        {"Book", "Book A"},
        {"Book A", "Book Two"},
        {"Book B", "Book a"},      // lower case is no series letter
        {"Beta", "alpha"},         // upper case first
        {"Z", "\x8C"},             // 1252 bytes, unsigned: Œ after Z
        {"\x8C", "\xE9"},
        {"Tome 10", "Tome 2"},     // digits are no series
        {"BookA", "BookB"},
        {"A base name of forty chara A", "A base name of forty chara B"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(pdb::documentNameLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(pdb::documentNameLess(c.after, c.before)) << c.after << " < " << c.before;
        EXPECT_FALSE(pdb::documentNameLess(c.before, c.before)) << c.before;
    }
}

}  // namespace
