// Tables of contents: their lines and links, and a contents document for a series whose
// every link lands on the bookmark it names.

#include <string>
#include <vector>

#include "core/contents.h"
#include "core/mark_model.h"
#include "core/link_check.h"
#include "core/splitter.h"
#include "test_support.h"

namespace {

using namespace coretest;

TEST(Contents, ALinePerCaptionEachLinkOverItsCaption) {
    const pdb::ContentsText contents = pdb::tableOfContents({{"One", "A", 0},
                                                             {"  ", "A", 5},
                                                             {"", "A", 6},
                                                             {" Two\tlines\n", "B", 70},
                                                             {"\x01", "B", 80},
                                                             {"Three", "A", 9}});
    EXPECT_EQ(contents.text, "One\nTwo lines\nThree\n");
    EXPECT_EQ(asTuples(contents.links),
              (std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>>{
                  {0, 3, 0, "A"}, {4, 9, 70, "B"}, {14, 5, 9, "A"}}));
    EXPECT_TRUE(pdb::tableOfContents({}).text.empty());
}

TEST(Contents, EntriesOfADocumentGoByPositionAndKeepListOrderAtOnePlace) {
    const auto entries = pdb::contentsEntries({{"c", 30}, {"a", 10}, {"b1", 20}, {"b2", 20}}, "Doc");
    std::vector<std::string> captions;
    for (const pdb::ContentsEntry& e : entries) {
        captions.push_back(e.caption);
        EXPECT_EQ(e.targetDocument, "Doc");
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"a", "b1", "b2", "c"}));
}

// A table put into "abcdefghij" of "Own" with bookmarks A at 3 and B at 7: what stands at
// the caret once the text is in goes behind the table ("A\nB\n\n", 5 characters), and each
// line links to where its bookmark then stands, or nowhere when the text took it.
// The links stay sorted by offset, the table's lines among them.
TEST(Contents, ATableAtTheCaretLeavesTheMarksThereOnTheTextAfterIt) {
    using Links = std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>>;
    const struct Case {
        const char* where;
        int32_t start, selected;
        std::vector<pdb::Bookmark> bookmarks;
        Links links;
    } cases[] = {
        {"at a bookmark, a link and a target", 3, 0, {{"A", 8}, {"B", 12}},
         {{0, 2, 8, "Own"}, {3, 1, 8, "Own"}, {5, 1, 12, "Own"}, {8, 2, 0, "X"}, {10, 1, 12, "Own"}}},
        {"where only a link starts", 5, 0, {{"A", 3}, {"B", 12}},
         {{0, 2, 3, "Own"}, {3, 2, 0, "X"}, {5, 1, 3, "Own"}, {7, 1, 12, "Own"}, {10, 1, 12, "Own"}}},
        {"over a selection that takes B", 1, 7, {{"A", 3}},
         {{0, 2, 3, "Own"}, {1, 1, 3, "Own"}, {3, 2, 0, "X"}, {5, 1, 6, "Own"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pdb::MarkModel marks({{"A", 3}, {"B", 7}}, {{3, 2, 0, "X"}, {0, 2, 3, "Own"}, {5, 1, 7, "Own"}}, "Own");
        pdb::ContentsInsertion table(marks);
        ASSERT_EQ(table.text(), "A\nB\n\n");
        marks.apply(pdb::TextChange::edit(c.start, c.selected, int32_t(table.text().size())));
        table.apply(marks, c.start);
        EXPECT_EQ(marks.bookmarks(), c.bookmarks);
        EXPECT_EQ(asTuples(marks.links()), c.links);
    }
}

// A series cut with a bookmark per chapter: the contents document has a line per
// chapter in series order, and each line's link lands on the bookmark whose caption the
// line shows.
TEST(Contents, SeriesContentsLinksLandOnEveryBookmark) {
    TempDir dir;
    std::string source;
    for (int n = 1; n <= 12; ++n) source += "Chapter " + std::to_string(n) + "\n" + proseText(7000, n) + "\n";
    writeFile(dir.file("novel.txt"), toBytes(source));
    fs::create_directory(dir.path() / "series");
    auto paths = pdb::splitTextFile(dir.file("novel.txt"), dir.file("series"), "Novel", 10 * 1024,
                                    pdb::TextEncoding::Detect, nullptr, {}, pdb::readyHeadingRule("chapter"));
    ASSERT_TRUE(succeeded(paths));
    ASSERT_GT(paths->size(), 3u);

    auto contents = pdb::seriesContents(*paths, "Novel Contents");
    ASSERT_TRUE(succeeded(contents));
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("series/contents.pdb"), *contents)));
    auto read = pdb::readDocument(dir.file("series/contents.pdb"));
    ASSERT_TRUE(succeeded(read));
    std::string expected;
    for (int n = 1; n <= 12; ++n) expected += "Chapter " + std::to_string(n) + "\n";
    EXPECT_EQ(read->document.text, expected);

    const pdb::LinkCheck check = pdb::checkLinks({dir.file("series")});
    ASSERT_EQ(check.links.size(), 12u);
    for (const pdb::CheckedLink& checked : check.links) {
        ASSERT_EQ(checked.state, pdb::LinkState::Fine);
        const pdb::CheckedDocument& from = check.documents[checked.document];
        const pdb::Link& link = from.links[checked.link];
        const auto& bookmarks = check.documents[checked.target].bookmarks;
        const auto on = std::find_if(bookmarks.begin(), bookmarks.end(),
                                     [&](const pdb::Bookmark& b) { return b.position == link.targetPosition; });
        ASSERT_NE(on, bookmarks.end());
        EXPECT_EQ(read->document.text.substr(size_t(link.offset), size_t(link.length)), on->caption);
    }
}

TEST(Contents, ASeriesFileNamedLikeTheContentsOrOfAnotherTypeIsRefused) {
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("a.pdb"), {"Part A", "text", {{"One", 0}}, {}})));
    EXPECT_TRUE(failsWith(pdb::seriesContents({dir.file("a.pdb")}, "PART a"), pdb::errBadFileName));
    RawPdb foreign = RawPdb::withText("text");
    foreign.type = "DATA";
    writeFile(dir.file("b.pdb"), foreign.build());
    auto refused = pdb::seriesContents({dir.file("a.pdb"), dir.file("b.pdb")}, "Contents");
    ASSERT_TRUE(failsWith(refused, pdb::errBadFileName));
    EXPECT_EQ(refused.error().source, dir.file("b.pdb"));
    EXPECT_TRUE(failsWith(pdb::seriesContents({dir.file("missing.pdb")}, "Contents"), pdb::errFileNotFound));
}

}  // namespace
