// A book cut into a series as the splitter cuts a text file, with its marks.

#include <fstream>

#include <gtest/gtest.h>

#include "convert/book.h"
#include "convert_test_support.h"
#include "core/document.h"
#include "core/splitter.h"

namespace {

using convert::Book;

std::string proseText(size_t length) {
    std::mt19937 random(5);
    std::string text;
    while (text.size() < length) {
        text += std::string(1 + random() % 9, char('a' + random() % 26));
        text += random() % 12 == 0 ? "\n\n" : " ";
    }
    return text.substr(0, length);
}

TEST(Series, CutWhereTheSplitterCutsTheSameText) {
    TempFolder folder;
    Book book;
    book.text = proseText(300000);
    const std::string textPath = folder.path("book.txt");
    std::ofstream(textPath, std::ios::binary) << book.text;
    for (const int32_t maxSize : {6 * 1024, 40 * 1024}) {
        SCOPED_TRACE(maxSize);
        const auto split = pdb::splitTextFile(textPath, folder.path(), "Split", maxSize,
                                              pdb::TextEncoding::Windows1252);
        ASSERT_TRUE(split);
        const std::vector<pdb::Document> parts = convert::asSeries(book, "Book", maxSize);
        ASSERT_EQ(parts.size(), split->size());
        for (size_t n = 0; n < parts.size(); ++n) {
            const auto read = pdb::readDocument((*split)[n]);
            ASSERT_TRUE(read);
            EXPECT_EQ(parts[n].text, read->document.text) << n;
            EXPECT_EQ(parts[n].name, pdb::seriesName("Book", int(n)));
        }
    }
}

TEST(Series, MarksGoToTheirPartAndLinksAcrossCutsBecomeOnePerPart) {
    Book book;
    book.text = proseText(20000);
    const std::vector<size_t> lengths = pdb::seriesPartLengths(book.text, 10 * 1024);
    ASSERT_EQ(lengths.size(), 2u);
    const int32_t cut = int32_t(lengths[0]);
    book.bookmarks = {{"Start", 0}, {"Cut", cut}, {"Before", cut - 1}, {"End", int32_t(book.text.size())}};
    book.links = {{cut - 3, 6, cut + 50}, {100, 5, cut}, {cut + 10, 4, 0}};
    const std::vector<pdb::Document> parts = convert::asSeries(book, "Novel", 10 * 1024);
    ASSERT_EQ(parts.size(), 2u);
    const std::string a = "Novel A", b = "Novel B";
    EXPECT_EQ(parts[0].bookmarks, (std::vector<pdb::Bookmark>{{"Start", 0}, {"Before", cut - 1}}));
    EXPECT_EQ(parts[1].bookmarks, (std::vector<pdb::Bookmark>{{"Cut", 0}, {"End", int32_t(20000 - cut)}}));
    EXPECT_EQ(parts[0].links, (std::vector<pdb::Link>{{cut - 3, 3, 50, b}, {100, 5, 0, b}}));
    EXPECT_EQ(parts[1].links, (std::vector<pdb::Link>{{0, 3, 50, b}, {10, 4, 0, a}}));

    // Joined again, the series is the book, the link cut in two apart.
    const Book joined = convert::joinDocuments(parts);
    EXPECT_EQ(joined.text, book.text);
    EXPECT_EQ(joined.bookmarks.size(), book.bookmarks.size());
    EXPECT_EQ(joined.links, (std::vector<convert::BookLink>{{100, 5, cut}, {cut - 3, 3, cut + 50}, {cut, 3, cut + 50},
                                                            {cut + 10, 4, 0}}));
}

TEST(Series, WrittenAllTogetherAndReadBack) {
    TempFolder folder;
    Book book;
    book.text = proseText(30000);
    book.bookmarks = {{"Caf\xE9", 5000}};
    book.links = {{10, 3, 25000}};
    const std::vector<pdb::Document> parts = convert::asSeries(book, "Caf\xE9", 10 * 1024);
    const auto written = convert::writeSeries(parts, folder.path(), "Caf\xE9");
    ASSERT_TRUE(written) << written.error().description;
    ASSERT_EQ(written->size(), parts.size());
    EXPECT_EQ(written->front(), folder.path("Caf\xC3\xA9 A.pdb"));
    for (size_t n = 0; n < parts.size(); ++n) {
        const auto read = pdb::readDocument((*written)[n]);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->document.name, parts[n].name);
        EXPECT_EQ(read->document.text, parts[n].text);
        EXPECT_EQ(read->document.bookmarks, parts[n].bookmarks);
        EXPECT_EQ(read->document.links, parts[n].links);
    }
    const auto refused = convert::writeSeries(parts, folder.path(), ".hidden");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().number, pdb::errBadFileName);
}

TEST(Series, JoinLeavesOutLinksThatLeadNowhere) {
    pdb::Document a{"A", "hello world", {}, {{0, 5, 3, "B"}, {6, 5, 0, "Elsewhere"}, {2, 2, 0, "A"}, {6, 9, 0, "A"}}};
    pdb::Document b{"B", "abc", {}, {{0, 1, 4, "B"}}};
    size_t dropped = 0;
    const Book book = convert::joinDocuments({a, b}, &dropped);
    // Kept: the first; left out: another document, overlapping the first, past the end
    // of the text, past the end of its target.
    EXPECT_EQ(book.links, (std::vector<convert::BookLink>{{0, 5, 14}}));
    EXPECT_EQ(dropped, 4u);
    EXPECT_EQ(book.text, "hello worldabc");
}

}  // namespace
