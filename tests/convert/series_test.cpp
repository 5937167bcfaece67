// A book cut into a series as the splitter cuts a text file, with its marks.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "convert/book.h"
#include "convert/book_export.h"
#include "convert/book_split.h"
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

// A book of `chapters` chapters of prose, each `length` bytes, with a bookmark at each and
// a link from each to the next, written as an EPUB book at `path`.
void writeEpubBook(const std::string& path, int chapters, size_t length) {
    Book book;
    for (int c = 1; c <= chapters; ++c) {
        const std::string heading = "Chapter " + std::to_string(c);
        book.bookmarks.push_back({heading, int32_t(book.text.size())});
        if (c > 1) book.links.push_back({int32_t(book.text.size() - 7), 4, book.bookmarks.back().position});
        book.text += heading + "\n\n" + proseText(length) + "\n\nNext.\n\n";
    }
    const pdb::Result<pdb::Bytes> epub = convert::buildEpub(book, {"Chapters"});
    ASSERT_TRUE(epub);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(epub->data()), std::streamsize(epub->size()));
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Told from the start, through every stage: while the pages of an EPUB are read, while the
// series is built, after each part is made and after each is written; never going back,
// and ending at all the steps. A page of HTML or Markdown is told once read.
TEST(SplitBook, ProgressIsToldThroughEveryStageAndNeverGoesBack) {
    TempFolder folder;
    writeEpubBook(folder.path("long.epub"), 9, 60000);  // pages of about 128 KB
    const struct {
        std::string path;
        size_t pages;  // told at least once less while the book is read
    } books[] = {{folder.path("long.epub"), 4}, {convertFixture("book.html"), 1}, {convertFixture("book.md"), 1}};
    for (const auto& book : books) {
        SCOPED_TRACE(book.path);
        const std::string out = folder.path(std::filesystem::path(book.path).extension().string().substr(1));
        std::filesystem::create_directory(out);
        std::vector<size_t> told;
        const auto written = convert::splitBookFile(book.path, convert::formatOfPath(book.path), out, "Part", 5 * 1024,
                                                    nullptr, [&](size_t done, size_t all) {
            EXPECT_EQ(all, convert::kBookCutSteps);
            told.push_back(done);
            return true;
        });
        ASSERT_TRUE(written) << written.error().description;
        ASSERT_FALSE(told.empty());
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(told.back(), convert::kBookCutSteps);
        const auto toldIn = [&](convert::BookCutStage stage) {
            const size_t first = convert::firstStepOf(stage), end = first + convert::kBookCutStageSteps[int(stage)];
            return size_t(std::count_if(told.begin(), told.end(), [&](size_t t) { return t > first && t <= end; }));
        };
        EXPECT_GE(toldIn(convert::BookCutStage::Reading), book.pages) << "while the book is read";
        EXPECT_GE(toldIn(convert::BookCutStage::Building), 1u) << "while the series is built";
        EXPECT_GE(toldIn(convert::BookCutStage::Making), written->size() - 1) << "as the parts are made";
        EXPECT_GE(toldIn(convert::BookCutStage::Writing), written->size() - 1) << "as they are written";
    }
}

// Stopped while the book is read, the series built or the parts made, the cut writes
// nothing; stopped after n parts are written, it keeps those, whole, writes no other and
// leaves no temporary file.
TEST(SplitBook, StoppedCutKeepsTheFilesWrittenSoFar) {
    TempFolder folder;
    const std::string path = folder.path("book.epub");
    writeEpubBook(path, 2, 9000);
    const std::string out = folder.path("parts");
    // Cuts the book into `out`, stopped at the first step told at or past `stopAt`, and
    // checks that exactly the first `kept` parts are there.
    const auto cutStoppedAt = [&](const std::string& when, size_t stopAt, size_t kept) {
        SCOPED_TRACE(when);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        bool stopped = false;
        const auto written = convert::splitBookFile(path, convert::BookFormat::Epub, out, "Part", 5 * 1024, nullptr,
                                                    [&](size_t done, size_t) {
            EXPECT_FALSE(stopped) << "told again after it answered stop";
            stopped = done >= stopAt;
            return !stopped;
        });
        ASSERT_TRUE(written) << written.error().description;
        ASSERT_EQ(written->size(), kept);
        std::vector<std::string> expected;
        for (size_t n = 0; n < kept; ++n) {
            expected.push_back(pdb::seriesFileName("Part", int(n)));
            EXPECT_EQ((*written)[n], (std::filesystem::path(out) / expected.back()).string());
            const auto read = pdb::readDocument((*written)[n]);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->document.name, pdb::seriesName("Part", int(n)));
        }
        EXPECT_EQ(entries(out), expected) << "a later part or a temporary file on disk";
    };
    std::filesystem::create_directory(out);
    const auto whole = convert::splitBookFile(path, convert::BookFormat::Epub, out, "Part", 5 * 1024);
    ASSERT_TRUE(whole);
    const size_t parts = whole->size();
    ASSERT_GE(parts, 4u);

    using convert::BookCutStage;
    cutStoppedAt("at the first step", 0, 0);
    cutStoppedAt("once read", convert::firstStepOf(BookCutStage::Building), 0);
    for (const BookCutStage stage : {BookCutStage::Building, BookCutStage::Making, BookCutStage::Writing})
        cutStoppedAt("within stage " + std::to_string(int(stage)), convert::firstStepOf(stage) + 1,
                     stage == BookCutStage::Writing ? 1 : 0);
    cutStoppedAt("once the third part is written",
                 convert::firstStepOf(BookCutStage::Writing) + convert::kBookCutStageSteps[3] * 3 / parts, 3);
    cutStoppedAt("never", SIZE_MAX, parts);
}

// A book's series is approved as a text's: told every path first, refused it writes nothing.
TEST(SplitBook, ARefusedApprovalWritesNothing) {
    TempFolder folder;
    const std::string path = folder.path("book.epub");
    writeEpubBook(path, 2, 9000);
    const std::string out = folder.path("parts");
    std::filesystem::create_directory(out);
    std::vector<std::string> told;
    const auto refused = convert::splitBookFile(path, convert::BookFormat::Epub, out, "Part", 5 * 1024, nullptr, {},
                                                [&](const std::vector<std::string>& series) {
                                                    told = series;
                                                    return false;
                                                });
    ASSERT_TRUE(refused) << refused.error().description;
    EXPECT_TRUE(refused->empty());
    EXPECT_TRUE(entries(out).empty());
    ASSERT_GE(told.size(), 2u);
    const auto written = convert::splitBookFile(path, convert::BookFormat::Epub, out, "Part", 5 * 1024);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, told);
}

// The folder and the base name are refused before the book is read.
TEST(SplitBook, AMissingFolderOrABadNameIsRefusedBeforeReading) {
    TempFolder folder;
    const std::string missing = convertFixture("none.epub");
    const auto noFolder = convert::splitBookFile(missing, convert::BookFormat::Epub, "", "Part", 5 * 1024);
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().number, pdb::errPathNotFound);
    const auto badName = convert::splitBookFile(missing, convert::BookFormat::Epub, folder.path(), "a/b", 5 * 1024);
    ASSERT_FALSE(badName);
    EXPECT_EQ(badName.error().number, pdb::errBadFileName);
    EXPECT_TRUE(entries(folder.path()).empty());
}

TEST(Series, JoinLeavesOutLinksThatLeadNowhere) {
    pdb::Document a{"A", "hello world", {}, {{0, 5, 3, "B"}, {6, 5, 0, "Elsewhere"}, {2, 2, 0, "A"}, {6, 9, 0, "A"}}};
    pdb::Document b{"B", "abc", {}, {{0, 1, 4, "B"}}};
    std::vector<convert::LeftOutLink> dropped;
    const Book book = convert::joinDocuments({a, b}, &dropped);
    // Kept: the first; left out: overlapping the first, another document, past the end
    // of the text, past the end of its target; each named with its document and text.
    EXPECT_EQ(book.links, (std::vector<convert::BookLink>{{0, 5, 14}}));
    using Reason = convert::LeftOutLink::Reason;
    const struct {
        const char* document;
        pdb::Link link;
        const char* text;
        Reason reason;
    } expected[] = {
        {"A", a.links[2], "ll", Reason::Overlapping},
        {"A", a.links[1], "world", Reason::TargetNotJoined},
        {"A", a.links[3], "world", Reason::OutsideItsText},
        {"B", b.links[0], "a", Reason::TargetPastEnd},
    };
    ASSERT_EQ(dropped.size(), std::size(expected));
    for (size_t i = 0; i < dropped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dropped[i].document, expected[i].document);
        EXPECT_EQ(dropped[i].link, expected[i].link);
        EXPECT_EQ(dropped[i].text, expected[i].text);
        EXPECT_EQ(dropped[i].reason, expected[i].reason);
    }
    EXPECT_EQ(book.text, "hello worldabc");
}

}  // namespace
