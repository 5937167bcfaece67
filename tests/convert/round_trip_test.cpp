// Exported, then imported again, a book keeps its text, bookmarks and links: a property
// test on random books, one document or a series, through EPUB and through HTML.

#include <gtest/gtest.h>

#include "convert/book_export.h"
#include "convert/book_import.h"
#include "convert_test_support.h"

// Marks printed as their numbers when an expectation fails.
namespace pdb {
void PrintTo(const Bookmark& b, std::ostream* os) {
    *os << "{" << b.caption << "@" << b.position << "}";
}
void PrintTo(const Link& l, std::ostream* os) {
    *os << "{" << l.offset << "+" << l.length << " -> " << l.targetDocument << "@" << l.targetPosition << "}";
}
}  // namespace pdb
namespace convert {
void PrintTo(const BookLink& l, std::ostream* os) {
    *os << "{" << l.offset << "+" << l.length << " -> " << l.target << "}";
}
}  // namespace convert

namespace {

using convert::Book;

// Letters, the characters that markup escapes, 1252 letters beyond ASCII, and the bytes
// 1252 leaves undefined, which stand for C1 controls.
const std::string kWordCharacters = std::string("abcdefghijklmnopqrstuvwxyzAZ09&<>\"'?") + "\xE9\xFC\x80\x93\x94\x97\x81\x9D";

// A book as the importer makes them: paragraphs one blank line apart (now and then more
// line feeds, at the start too), lines of words one blank apart, and now and then a paragraph whose blanks
// a browser would run together (doubled, at the edges, tabs, carriage returns). Bookmarks
// lie on characters other than line feeds or at the end; links cover whole words of one
// line and lead where a bookmark may lie.
Book randomBook(std::mt19937& random) {
    Book book;
    std::string& text = book.text;
    std::vector<std::pair<size_t, size_t>> words;   // [begin, end) of each word
    if (random() % 8 == 0) text += std::string(1 + random() % 4, '\n');
    const int paragraphs = 1 + int(random() % 12);
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0) text += random() % 6 == 0 ? std::string(3 + random() % 3, '\n') : "\n\n";
        const bool loose = random() % 5 == 0;
        const int lineCount = 1 + int(random() % 4);
        for (int l = 0; l < lineCount; ++l) {
            if (l > 0) text += '\n';
            if (loose && random() % 2) text += random() % 2 ? "  " : "\t";
            const int wordCount = 1 + int(random() % 12);
            for (int w = 0; w < wordCount; ++w) {
                if (w > 0) text += loose ? std::string(1 + random() % 3, random() % 4 ? ' ' : '\r') : " ";
                const size_t begin = text.size();
                const size_t length = 1 + random() % 9;
                for (size_t i = 0; i < length; ++i) text += kWordCharacters[random() % kWordCharacters.size()];
                words.push_back({begin, text.size()});
            }
            if (loose && random() % 2) text += ' ';
        }
    }
    const auto anywhere = [&] {
        if (random() % 10 == 0) return int32_t(text.size());
        int32_t at;
        do at = int32_t(random() % text.size());
        while (text[size_t(at)] == '\n');
        return at;
    };
    const int bookmarks = 1 + int(random() % 6);
    for (int i = 0; i < bookmarks; ++i) {
        std::string caption;
        const size_t length = 1 + random() % 16;
        while (caption.size() < length) caption += kWordCharacters[random() % 26];
        book.bookmarks.push_back({caption, anywhere()});
    }
    size_t w = 0;
    while (w < words.size()) {
        w += random() % 6;
        if (w >= words.size()) break;
        size_t last = w + random() % 3;
        while (last > w && (last >= words.size() ||
                            text.find('\n', words[w].first) < words[last].second))
            --last;
        book.links.push_back({int32_t(words[w].first), int32_t(words[last].second - words[w].first), anywhere()});
        w = last + 1;
    }
    return book;
}

void expectSameParts(const std::vector<pdb::Document>& actual, const std::vector<pdb::Document>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t n = 0; n < actual.size(); ++n) {
        EXPECT_EQ(actual[n].name, expected[n].name);
        EXPECT_EQ(actual[n].text, expected[n].text) << "part " << n;
        EXPECT_EQ(actual[n].bookmarks, expected[n].bookmarks) << "part " << n;
        EXPECT_EQ(actual[n].links, expected[n].links) << "part " << n;
    }
}

// Marks on any byte, line feeds and blanks among them: bookmarks and link targets
// anywhere from the start to the end of the text, links over any stretch that does not
// overlap another (across paragraph breaks, starting or ending on a line feed or a blank).
void placeMarksAnywhere(Book& book, std::mt19937& random) {
    const int32_t size = int32_t(book.text.size());
    const auto anywhere = [&] { return int32_t(random() % uint32_t(size + 1)); };
    book.bookmarks.clear();
    book.links.clear();
    const int bookmarks = 1 + int(random() % 8);
    for (int i = 0; i < bookmarks; ++i) book.bookmarks.push_back({"B" + std::to_string(i), anywhere()});
    for (int32_t at = int32_t(random() % 8); at < size; at += 1 + int32_t(random() % 12)) {
        const int32_t length = std::min(size - at, 1 + int32_t(random() % 10));
        book.links.push_back({at, length, anywhere()});
        at += length;
    }
}

// The book written as EPUB and as HTML and read back gives the same documents: as one
// document, or (every third round) as a series of small parts cut anywhere.
void expectRoundTrip(const Book& book, int round) {
    const int32_t maxSize = round % 3 == 0 ? 5 * 1024 : 60 * 1024;
    Book big = book;
    if (round % 3 == 0)
        while (big.text.size() < 20000) {
            const int32_t shift = int32_t(big.text.size());
            big.text += "\n\n" + book.text;
            for (const pdb::Bookmark& b : book.bookmarks) big.bookmarks.push_back({b.caption, b.position + shift + 2});
            for (const convert::BookLink& l : book.links)
                big.links.push_back({l.offset + shift + 2, l.length, l.target});
        }
    const std::vector<pdb::Document> parts = convert::asSeries(big, "Round", maxSize);
    std::vector<convert::LeftOutLink> dropped;
    const Book joined = convert::joinDocuments(parts, &dropped);
    ASSERT_TRUE(dropped.empty());

    convert::ExportReport report;
    const pdb::Result<pdb::Bytes> epub = convert::buildEpub(joined, {"T"}, &report);
    ASSERT_TRUE(epub);
    EXPECT_EQ(report.replacedChars, 0u);
    const pdb::Result<Book> fromEpub = convert::readEpub(*epub, "round.epub");
    ASSERT_TRUE(fromEpub) << fromEpub.error().description;
    EXPECT_EQ(fromEpub->replaced, 0u);
    expectSameParts(convert::asSeries(*fromEpub, "Round", maxSize), parts);

    const pdb::Result<Book> fromHtml = convert::readHtml(convert::buildHtml(joined, {"T"}), "round.html");
    ASSERT_TRUE(fromHtml);
    expectSameParts(convert::asSeries(*fromHtml, "Round", maxSize), parts);
    if (::testing::Test::HasFailure()) ADD_FAILURE() << "text: " << ::testing::PrintToString(joined.text);
}

TEST(RoundTrip, RandomBooksThroughEpubAndHtml) {
    std::mt19937 random(21);
    for (int round = 0; round < 150 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        expectRoundTrip(randomBook(random), round);
    }
}

TEST(RoundTrip, RandomMarksOnLineFeedsAndBlanksThroughEpubAndHtml) {
    for (uint32_t seed = 1; seed <= 30 && !HasFailure(); ++seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < 5 && !HasFailure(); ++round) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
            Book book = randomBook(random);
            placeMarksAnywhere(book, random);
            expectRoundTrip(book, round);
        }
    }
}

// The marks that drifted by a byte, each alone on a small text.
TEST(RoundTrip, MarksOnParagraphBreaksAndBlanksStayWhereTheyAre) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<pdb::Bookmark> bookmarks;
        std::vector<convert::BookLink> links;
    };
    const std::vector<Case> cases = {
        {"bookmark on the first line feed of a break", "Alpha beta\n\nGamma", {{"B", 10}}, {}},
        {"bookmark on the second line feed of a break", "Alpha beta\n\nGamma", {{"B", 11}}, {}},
        {"bookmarks on each line feed of a long break", "Alpha\n\n\n\n\nGamma",
         {{"B", 5}, {"C", 6}, {"D", 7}, {"E", 8}, {"F", 9}}, {}},
        {"bookmark on a blank between words", "Alpha beta", {{"B", 5}}, {}},
        {"bookmark on a line feed within a paragraph", "Alpha\nbeta", {{"B", 5}}, {}},
        {"bookmark on leading line feeds", "\n\n\nAlpha", {{"B", 0}, {"C", 1}, {"D", 3}}, {}},
        {"link across a paragraph break", "Alpha beta\n\nGamma", {}, {{6, 8, 0}}},
        {"link ending on the first line feed of a break", "Alpha beta\n\nGamma", {}, {{6, 5, 0}}},
        {"link ending on the second line feed of a break", "Alpha beta\n\nGamma", {}, {{6, 6, 0}}},
        {"link starting on the second line feed of a break", "Alpha beta\n\nGamma", {}, {{11, 3, 0}}},
        {"link of line feeds only", "Alpha\n\n\nGamma", {}, {{5, 3, 0}}},
        {"link starting on a blank", "Alpha beta", {}, {{5, 5, 0}}},
        {"link target on the second line feed of a break", "Alpha\n\nGamma", {}, {{0, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book book;
        book.text = c.text;
        book.bookmarks = c.bookmarks;
        book.links = c.links;
        const pdb::Result<Book> fromEpub = convert::readEpub(*convert::buildEpub(book, {"T"}), "marks.epub");
        const pdb::Result<Book> fromHtml = convert::readHtml(convert::buildHtml(book, {"T"}), "marks.html");
        for (const pdb::Result<Book>* back : {&fromEpub, &fromHtml}) {
            ASSERT_TRUE(*back);
            EXPECT_EQ((*back)->text, book.text);
            EXPECT_EQ((*back)->links, book.links);
            if (!book.bookmarks.empty()) {
                EXPECT_EQ((*back)->bookmarks, book.bookmarks);
            }
        }
    }
}

TEST(RoundTrip, ThroughFilesWithTheToolsEntryPoints) {
    TempFolder folder;
    std::mt19937 random(4);
    const Book book = randomBook(random);
    const std::vector<pdb::Document> parts = {convert::asDocument(book, "One")};
    for (const char* name : {"out.epub", "out.html"}) {
        const std::string path = folder.path(name);
        ASSERT_TRUE(convert::exportDocuments(parts, path, *convert::exportFormatOfPath(path)));
        const pdb::Result<Book> back = convert::importBook(path, convert::formatOfPath(path));
        ASSERT_TRUE(back);
        expectSameParts({convert::asDocument(*back, "One")}, parts);
    }
}

TEST(RoundTrip, ABookWithoutBookmarksGetsItsTitleAsTheEpubContents) {
    Book book;
    book.text = "Just text.";
    const pdb::Result<Book> back = convert::readEpub(*convert::buildEpub(book, {"Plain"}), "plain.epub");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, book.text);
    EXPECT_EQ(back->bookmarks, (std::vector<pdb::Bookmark>{{"Plain", 0}}));
    // The HTML page needs no table of contents.
    EXPECT_TRUE(convert::readHtml(convert::buildHtml(book, {"Plain"}), "p.html")->bookmarks.empty());
}

TEST(RoundTrip, ControlCharactersThatXmlCannotHoldAreCounted) {
    Book book;
    book.text = std::string("a\x01" "b\x1F" "c");
    convert::ExportReport report;
    const std::string html = convert::buildHtml(book, {}, &report);
    EXPECT_EQ(report.replacedChars, 2u);
    EXPECT_EQ(convert::readHtml(html, "p.html")->text, "a?b?c");
}

}  // namespace
