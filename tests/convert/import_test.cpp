// Books read from the fixtures of tests/data/convert (written by make_fixtures.py):
// their text, bookmarks and links, and the broken ones refused with a message.

#include <gtest/gtest.h>

#include "convert/book_import.h"
#include "convert/html_tree.h"
#include "core/ansi.h"
#include "convert_test_support.h"

namespace {

using convert::Book;
using convert::BookFormat;

// The book of an HTML page that must read.
Book htmlBook(const std::string& html) {
    pdb::Result<Book> book = convert::readHtml(html, "p.html");
    EXPECT_TRUE(book) << book.error().description;
    return book ? *book : Book{};
}

// The text the bookmark or link target at `position` opens with.
std::string textAt(const Book& book, int32_t position, size_t length) {
    return book.text.substr(size_t(position), length);
}

const std::string kEpubText = pdb::ansi::fromUtf8(
    "Contents\n\n"
    "Chapter One: The Café\n\nChapter Two — Travels\n\nThe Harbour\n\n"
    "Chapter One: The Café\n\n"
    "It was a bright & cold day in the café; the clocks were striking thirteen.\n\n"
    "She said “hello” in Greek: ???? ???, and in Japanese: ???.\n\n"
    "First item\nSecond item, see the harbour\n\n"
    "Read on in the contents or the web.\n\n"
    "Chapter Two — Travels\n\n"
    "They left at dawn.\nThe road was long.\n\n"
    "The Harbour\n\n"
    "Ships <many> lay at anchor. Back to chapter one.");

TEST(ImportEpub, SpineOrderTableOfContentsAndLinksAcrossPages) {
    // EPUB 3 with a navigation document, the same book as EPUB 2 with an NCX only, and
    // that one again with a prefix on every element of its container, package and NCX.
    for (const char* name : {"book.epub", "book-ncx.epub", "book-prefixed.epub"}) {
        SCOPED_TRACE(name);
        const pdb::Result<Book> book = convert::importBook(convertFixture(name), BookFormat::Epub);
        ASSERT_TRUE(book) << book.error().description;
        EXPECT_EQ(book->title, "Fixture Book");
        EXPECT_EQ(book->text, kEpubText);
        EXPECT_EQ(book->replaced, 10u);  // 7 Greek and 3 Japanese letters

        // The table of contents, cut to the 16 characters a caption holds; the chapter
        // whose entry names no fragment starts where its page starts. The contents page's
        // heading, which the table leaves out, comes in before the first entry.
        ASSERT_EQ(book->bookmarks.size(), 4u);
        EXPECT_EQ(book->bookmarks[0], (pdb::Bookmark{"Contents", 0}));
        const std::vector<pdb::Bookmark> entries(book->bookmarks.begin() + 1, book->bookmarks.end());
        EXPECT_EQ(entries[0].caption, "Chapter One: The");
        EXPECT_EQ(textAt(*book, entries[0].position, 22), "Chapter One: The Caf\xE9\n");
        EXPECT_EQ(entries[0].position, int32_t(kEpubText.find("Chapter One", 20)));
        EXPECT_EQ(entries[1].caption, "Chapter Two");
        EXPECT_EQ(entries[1].position, int32_t(kEpubText.rfind("Chapter Two")));
        EXPECT_EQ(entries[2].caption, "The Harbour");
        EXPECT_EQ(entries[2].position, int32_t(kEpubText.rfind("The Harbour")));

        // Links of the contents page and between the chapters; the web link stays text.
        const std::vector<std::pair<std::string, int32_t>> expected = {
            {"Chapter One: The Caf\xE9", entries[0].position},
            {"Chapter Two \x97 Travels", entries[1].position},
            {"The Harbour", entries[2].position},
            {"the harbour", entries[2].position},
            {"the contents", 0},
            {"chapter one", entries[0].position},
        };
        ASSERT_EQ(book->links.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const convert::BookLink& l = book->links[i];
            EXPECT_EQ(book->text.substr(size_t(l.offset), size_t(l.length)), expected[i].first);
            EXPECT_EQ(l.target, expected[i].second) << expected[i].first;
        }
    }
}

TEST(ImportHtml, HeadingsEntitiesTablesAndLinksToItself) {
    const pdb::Result<Book> book = convert::importBook(convertFixture("book.html"), BookFormat::Html);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->title, "Fixture Page");
    EXPECT_EQ(book->text, pdb::ansi::fromUtf8("Contents\n\nChapter One\nChapter Two\n\nChapter One\n\n"
                                              "Fish & chips cost £5 — or €6. Cyrillic: ??????.\n\n"
                                              "a b\nc d\n\nChapter Two\n\n"
                                              "Back to one; away to another page."));
    EXPECT_EQ(book->replaced, 6u);
    const std::vector<pdb::Bookmark> bookmarks = {
        {"Contents", 0}, {"Chapter One", 35}, {"Chapter Two", int32_t(book->text.rfind("Chapter Two"))}};
    EXPECT_EQ(book->bookmarks, bookmarks);
    // "#ch1" and "book.html#ch2" lead into the page; another page's link is text.
    const std::vector<convert::BookLink> links = {{10, 11, 35}, {22, 11, bookmarks[2].position},
                                                  {int32_t(book->text.find("one;")), 3, 35}};
    EXPECT_EQ(book->links, links);
}

TEST(ImportHtml, HeadingsTheTableOfContentsLeavesOutJoinItsEntries) {
    // The table lists Gamma before Alpha; its entries keep that order and their captions, and
    // each heading it leaves out goes before the first entry that lies after it.
    const Book book = htmlBook(
        "<nav epub:type=\"toc\"><ol><li><a href=\"#c\">Gamma</a></li><li><a href=\"#a\">Alpha</a></li></ol></nav>"
        "<h1 id=\"a\">Alpha heading</h1><p>x</p><h2>Aside</h2><p>y</p><h1 id=\"c\">Gamma heading</h1>"
        "<p>z</p><h3>Tail</h3>");
    const auto at = [&](const char* words) { return int32_t(book.text.find(words)); };
    const std::vector<pdb::Bookmark> expected = {
        {"Aside", at("Aside")}, {"Gamma", at("Gamma heading")}, {"Alpha", at("Alpha heading")}, {"Tail", at("Tail")}};
    EXPECT_EQ(book.bookmarks, expected);
}

TEST(ImportMarkdown, HeadingsAreBookmarksAndTheirIdsLinkTargets) {
    const pdb::Result<Book> book = convert::importBook(convertFixture("book.md"), BookFormat::Markdown);
    ASSERT_TRUE(book);
    const std::string& text = book->text;
    std::vector<std::string> captions;
    for (const pdb::Bookmark& b : book->bookmarks) captions.push_back(b.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Fixture Notes", "Part One: Land", "Part Two: The Se", "A List"}));
    for (const pdb::Bookmark& b : book->bookmarks)
        EXPECT_EQ(text.substr(size_t(b.position), 6), b.caption.substr(0, 6));
    // Links by the ids a web renderer gives headings: to "## Part Two: The Sea", to
    // "### A List", and back to "## Part One: Land".
    ASSERT_EQ(book->links.size(), 3u);
    EXPECT_EQ(book->links[0].target, book->bookmarks[2].position);
    EXPECT_EQ(book->links[1].target, book->bookmarks[3].position);
    EXPECT_EQ(book->links[2].target, book->bookmarks[1].position);
    EXPECT_NE(text.find("first\nsecond with a link back\n\n"), std::string::npos);
    EXPECT_NE(text.find("text & an entity"), std::string::npos);
    // Code keeps its blanks, and the line feed that ends it.
    EXPECT_EQ(text.substr(text.size() - 32), "\n\nindented code  keeps   blanks\n");
    EXPECT_EQ(book->replaced, 8u);
}

TEST(ImportBroken, RefusedWithAMessageThatSaysWhy) {
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"not-a-zip.epub", "not a readable zip archive"},
        {"not-an-epub.epub", "no EPUB book: it has no META-INF/container.xml"},
        {"no-package.epub", "names no package file that the book holds (\"OPS/package.opf\")"},
        {"missing-spine-item.epub", "spine names the page \"three\", which its package does not list"},
        {"missing-page.epub", "lacks the page \"OPS/chapters/three.xhtml\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const pdb::Result<Book> book = convert::importBook(convertFixture(c.file), BookFormat::Epub);
        ASSERT_FALSE(book);
        EXPECT_EQ(book.error().number, pdb::errUnreadableBook);
        EXPECT_NE(book.error().description.find(c.says), std::string::npos) << book.error().description;
        EXPECT_EQ(book.error().source, convertFixture(c.file));
    }
}

TEST(ImportBroken, MalformedPageIsMendedAsABrowserWould) {
    const pdb::Result<Book> book = convert::importBook(convertFixture("malformed-page.epub"), BookFormat::Epub);
    ASSERT_TRUE(book) << book.error().description;
    EXPECT_NE(book->text.find("Broken page\n\ntext &unknown; & never closed link\n\nChapter Two"), std::string::npos)
        << book->text;
}

TEST(ImportBroken, ZipBombStopsAtTheLimitWhateverTheArchiveClaims) {
    // An 8 MB page packed into kilobytes; one archive tells its true size, the other
    // claims 1000 bytes.
    convert::ImportLimits limits;
    limits.maxEntrySize = 1 << 20;
    for (const char* name : {"bomb.epub", "bomb-small-claim.epub"}) {
        SCOPED_TRACE(name);
        const pdb::Result<Book> book = convert::importBook(convertFixture(name), BookFormat::Epub, limits);
        ASSERT_FALSE(book);
        EXPECT_NE(book.error().description.find("unpacks to more than 1 MB"), std::string::npos)
            << book.error().description;
    }
    limits = {};
    limits.maxTotalSize = 4 << 20;
    EXPECT_FALSE(convert::importBook(convertFixture("bomb.epub"), BookFormat::Epub, limits));
    limits = {};
    limits.maxEntries = 5;
    const pdb::Result<Book> many = convert::importBook(convertFixture("book.epub"), BookFormat::Epub, limits);
    ASSERT_FALSE(many);
    EXPECT_NE(many.error().description.find("more than the 5"), std::string::npos);
}

TEST(ImportBroken, DeepNestingIsRefusedAtTheLimitAndHugeLinesAreRead) {
    // The parser's time grows with the square of the depth: a page nested past the limit
    // is refused at once; one at the limit reads (deeper than a recursive walk would
    // take). Elements that close themselves do not count.
    const auto nested = [](size_t depth, const char* tag) {
        std::string page;
        for (size_t i = 0; i < depth; ++i) page += std::string("<") + tag + ">";
        return page + "bottom";
    };
    EXPECT_EQ(htmlBook(nested(convert::kMaxNestingDepth, "div")).text, "bottom");
    EXPECT_EQ(htmlBook(nested(100000, "p")).text, "bottom");
    const pdb::Result<Book> deep = convert::readHtml(nested(1000000, "span"), "deep.html");
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().description, "The page \"deep.html\" nests its elements more than 4000 deep; it is not read.");
    EXPECT_FALSE(convert::readMarkdown(std::string(100000, '>') + " quote", "deep.md"));

    const std::string line(20 << 20, 'x');
    EXPECT_EQ(htmlBook("<p>" + line).text, line);
    const pdb::Result<Book> markdown = convert::readMarkdown("# T\n\n" + line, "long.md");
    ASSERT_TRUE(markdown);
    EXPECT_EQ(markdown->text, "T\n\n" + line);
}

TEST(ImportHtml, PagesInWindows1252AndStrayBytes) {
    // Bytes that are no UTF-8 are read as Windows-1252; an ill-formed escape is text.
    EXPECT_EQ(htmlBook("<p>caf\xE9 \x93quoted\x94</p>").text, "caf\xE9 \x93quoted\x94");
    const Book utf8 = htmlBook("<p>caf\xC3\xA9 \xE2\x82\xAC &#x1F600; &#0;</p>");
    EXPECT_EQ(utf8.text, "caf\xE9 \x80 ? ?");
    EXPECT_EQ(utf8.replaced, 2u);
}

TEST(ImportHtml, BlocksLinesAndBlanks) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>a</p><p>b</p>", "a\n\nb"},
        {"<p>a<br></p><p>b</p>", "a\n\nb"},                 // the line feed counts towards the blank line
        {"<p>a<br><br><br>b</p>", "a\n\n\nb"},
        {"<ul><li>one<li>two</ul>after", "one\ntwo\n\nafter"},
        {"<div><div>nested</div></div>", "nested"},
        {"  lead   and  trail  ", "lead and trail"},
        {"<p>in <b>bold</b>, <i> spaced </i> out</p>", "in bold, spaced out"},
        {"<pre>\n  kept\n\tblanks </pre>x", "  kept\n\tblanks \n\nx"},
        {"<h1>T</h1>text<script>x()</script><style>p{}</style>", "T\n\ntext"},
        {"<p>a\r\nb</p>", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlBook(c.html).text, c.text) << c.html;
}

TEST(ImportHtml, PositionsBeforeABreakTakeTheNextCharacter) {
    const Book book = htmlBook(
        "<p>one <span id='a'></span>two<span id='b'></span></p><p id='c'>three</p><a href='#a'>x</a> "
        "<a href='#b'>y</a> <a href='#c'>z</a> <a href='#none'>w</a> <a href='#a'></a>");
    EXPECT_EQ(book.text, "one two\n\nthree\n\nx y z w");
    // An unknown fragment leads to the page's start; an empty link is none.
    const std::vector<convert::BookLink> links = {{16, 1, 4}, {18, 1, 7}, {20, 1, 9}, {22, 1, 0}};
    EXPECT_EQ(book.links, links);
}

}  // namespace
