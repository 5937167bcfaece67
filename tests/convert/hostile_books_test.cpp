// Books made to swell: a few kilobytes of Markdown or EPUB that would cost the reader
// gigabytes and minutes. Each is read in a child process under a 1 GB address-space
// limit, so that a book that is not refused in time shows as a failed test (the child
// runs out of memory or CPU time), not as a dead test runner.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "BoundedChild.h"
#include "convert/book_import.h"
#include "convert/epub_reader.h"
#include "convert/import_limits.h"
#include "convert/markdown_reader.h"
#include "convert/zip_archive.h"
#include "convert_test_support.h"

namespace {

using convert::Book;

// What a read ends in, as the child tells it: "read: " and the text, or "refused: " and
// the sentence.
std::string outcome(const pdb::Result<Book>& book) {
    if (!book) return "refused: " + book.error().description;
    return "read: " + book->text;
}

std::string repeated(const std::string& unit, size_t times) {
    std::string all;
    all.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) all += unit;
    return all;
}

// `times` paragraphs of `text`, as a book's text holds them.
std::string paragraphs(const std::string& text, size_t times) {
    const std::string all = repeated(text + "\n\n", times);
    return all.substr(0, all.size() - 2);
}

// Markdown in which every list or quote opens inside the one before, `depth` deep.
std::string indentedList(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += std::string(2 * i, ' ') + "- item\n";
    return text;
}

struct HostileCase {
    const char* why;
    std::function<std::string()> read;     // runs in the child; answers outcome()
    std::string expected;
};

void expectEachBounded(const std::vector<HostileCase>& cases) {
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.why);
        const BoundedOutcome result = runBounded(c.read);
        EXPECT_TRUE(result.finished) << result.failure;
        if (!result.finished) continue;
        // A text that reads may be long: compare its start and its size apart.
        EXPECT_EQ(result.answer.substr(0, 300), c.expected.substr(0, 300));
        EXPECT_EQ(result.answer.size(), c.expected.size());
    }
}

std::function<std::string()> readingMarkdown(std::function<std::string()> make) {
    return [make] { return outcome(convert::readMarkdown(make(), "hostile.md")); };
}

std::string markdownRefusal(const std::string& why) {
    return "refused: The Markdown text " + why + "; it is not read.";
}

TEST(HostileBooks, MarkdownThatSwellsIsRefusedNamingTheLimit) {
    const std::string elements = markdownRefusal("makes a page of more than 1000000 elements");
    const std::string nesting = markdownRefusal("nests its lists and block quotes more than 100 deep");
    const std::string pageSize =
        markdownRefusal("makes a page of more than 32 MB (its text and the addresses of its links)");
    expectEachBounded({
        // 2 MB whose lines each open 50 lists, and 1 MB whose lines each open 50 quotes:
        // each byte of Markdown makes an element of HTML.
        {"list markers nested on every line",
         readingMarkdown([] { return repeated(repeated("- ", 50) + "x\n", 20000); }), elements},
        {"quotes nested on every line, each line a block of its own",
         readingMarkdown([] { return repeated(repeated(">", 50) + " x\n\n", 20000); }), elements},
        {"one emphasis after another", readingMarkdown([] { return repeated("*a* ", 1000001); }), elements},
        {"a list nested past the depth", readingMarkdown([] { return indentedList(101); }), nesting},
        {"quotes nested past the depth", readingMarkdown([] { return std::string(101, '>') + " x\n"; }), nesting},
        {"quotes past the depth on every line, closed by blank lines",
         readingMarkdown([] { return repeated(std::string(3000, '>') + " x\n\n", 1000); }), nesting},
        // 300 KB: a link reference to a 2,000-byte address, used 100,000 times.
        {"a long link reference used again and again",
         readingMarkdown([] { return "[a]: /" + std::string(2000, 'u') + "\n\n" + repeated("[a]", 100000); }),
         pageSize},
        // 1.8 MB of definitions that never end, each tried to the end of the paragraph;
        // lines of other text between them keep the paragraph going.
        {"link reference definitions that never end, in one paragraph",
         readingMarkdown([] { return repeated("> [a]: <\n", 200000); }),
         markdownRefusal("begins more than 1000 link reference definitions in one paragraph")},
        {"link reference definitions that never end, between lines of digits",
         readingMarkdown([] { return repeated("[a]: <\n1\n", 150000); }),
         markdownRefusal("begins more than 1000 link reference definitions in one paragraph")},
        {"link reference definitions that never end, ending their lines with CR",
         readingMarkdown([] { return repeated("[a]: <\r", 200000); }),
         markdownRefusal("begins more than 1000 link reference definitions in one paragraph")},
        {"link reference definitions that never end, in UTF-16",
         readingMarkdown([] {
             std::string utf16 = "\xFF\xFE";
             for (const char c : repeated("[a]: <\n", 100000)) utf16 += std::string{c, '\0'};
             return utf16;
         }),
         markdownRefusal("begins more than 1000 link reference definitions in one paragraph")},
        {"a text past the size limit",
         readingMarkdown([] { return std::string(size_t(convert::kMaxMarkdownSize) + 1, 'x'); }),
         "refused: The Markdown text is larger than the 24 MB a Markdown book is read from."},
    });
}

TEST(HostileBooks, MarkdownWithinTheLimitsReads) {
    const std::string chapter = "## Chapter\n\nSome *text* with a [link](#chapter) and `code`.\n\n"
                                "> A quote\n> - with a list\n\n";
    expectEachBounded({
        {"a list as deep as the limit", readingMarkdown([] { return indentedList(convert::kMaxMarkdownNesting); }),
         "read: " + paragraphs("item", convert::kMaxMarkdownNesting)},
        // 4.8 MB of definitions of one reference, as many in a paragraph as the limit,
        // which the text uses once.
        {"a reference defined again and again",
         readingMarkdown([] {
             return repeated(repeated("[a]: /u\n", convert::kMaxMarkdownDefinitionsInAParagraph) + "\n", 600) + "[a]";
         }),
         "read: a"},
        {"a book of many chapters", readingMarkdown([&] { return repeated(chapter, 20000); }),
         "read: " + paragraphs("Chapter\n\nSome text with a link and code.\n\nA quote\n\nwith a list", 20000)},
    });
}

const std::string kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OPS/package.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
    "</container>";

std::string package(const std::string& manifest, const std::string& spine) {
    return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title></metadata>"
           "<manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
}

std::string pageItem(const std::string& id, const std::string& href) {
    return "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>";
}

std::string itemref(const std::string& id) {
    return "<itemref idref=\"" + id + "\"/>";
}

// A page of `count` numbered paragraphs, and the text it reads as.
std::string page(size_t count) {
    std::string body;
    for (size_t i = 0; i < count; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the page.</p>";
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + body + "</body></html>";
}
std::string pageText(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i ? "\n\n" : "") + ("Paragraph " + std::to_string(i) + " of the page.");
    return text;
}

// Reads the EPUB of a container, a package and the pages `files` (below OPS/).
std::function<std::string()> readingEpub(std::string container, std::function<std::string()> opf,
                                         std::vector<convert::ZipEntry> files = {},
                                         convert::ImportLimits limits = {}) {
    return [=] {
        std::vector<convert::ZipEntry> entries = {{"mimetype", "application/epub+zip", false},
                                                  {"META-INF/container.xml", container},
                                                  {"OPS/package.opf", opf()}};
        for (const convert::ZipEntry& f : files) entries.push_back({"OPS/" + f.name, f.content});
        const pdb::Result<pdb::Bytes> zip = convert::buildZip(entries);
        if (!zip) return "no zip: " + zip.error().description;
        return outcome(convert::readEpub(*zip, "hostile.epub", limits));
    };
}

TEST(HostileBooks, EpubThatSwellsIsReadOnceOrRefused) {
    const std::string onePage = package(pageItem("p", "p.xhtml"), itemref("p"));
    convert::ImportLimits smallText;
    smallText.maxTextSize = 1 << 20;
    const std::string nestedContainer = "<?xml version=\"1.0\"?><container>" + repeated("<a>", 1000000) +
                                        repeated("</a>", 1000000) + "</container>";
    expectEachBounded({
        // 3,000 times the text of one page, were each listing read.
        {"a spine that lists one page 3,000 times",
         readingEpub(kContainer, [] { return package(pageItem("p", "p.xhtml"), repeated(itemref("p"), 3000)); },
                     {{"p.xhtml", page(2000)}}),
         "read: " + pageText(2000)},
        {"a spine that lists one page under two names, again and again",
         readingEpub(kContainer,
                     [] {
                         return package(pageItem("p", "p.xhtml") + pageItem("q", "./p.xhtml"),
                                        repeated(itemref("p") + itemref("q"), 1500));
                     },
                     {{"p.xhtml", page(2000)}}),
         "read: " + pageText(2000)},
        // 400 distinct pages of about 5 KB of text each: 2 MB of text.
        {"pages whose text together passes the limit",
         readingEpub(kContainer,
                     [] {
                         std::string manifest, spine;
                         for (int i = 0; i < 400; ++i) {
                             manifest += pageItem("p" + std::to_string(i), "p" + std::to_string(i) + ".xhtml");
                             spine += itemref("p" + std::to_string(i));
                         }
                         return package(manifest, spine);
                     },
                     [] {
                         std::vector<convert::ZipEntry> pages;
                         for (int i = 0; i < 400; ++i) pages.push_back({"p" + std::to_string(i) + ".xhtml", page(200)});
                         return pages;
                     }(),
                     smallText),
         "refused: The book's pages hold more than 1 MB of text; it is not read."},
        {"a container that nests a million elements", readingEpub(nestedContainer, [&] { return onePage; }),
         "refused: The book's META-INF/container.xml nests its elements more than 256 deep."},
        {"a package that nests a million elements",
         readingEpub(kContainer,
                     [] { return package(repeated("<item>", 1000000) + repeated("</item>", 1000000), ""); }),
         "refused: The book's OPS/package.opf nests its elements more than 256 deep."},
        {"a package of 500,000 empty items",
         readingEpub(kContainer, [] { return package(repeated("<item/>", 500000), ""); }),
         "refused: The book's package lists no pages in its spine."},
    });
}

TEST(HostileBooks, HtmlPagePastTheLimitIsRefusedBeforeItIsRead) {
    // A page of the size of the largest file of an EPUB reads; one byte more is refused.
    TempFolder folder;
    convert::ImportLimits limits;
    limits.maxEntrySize = 1 << 20;
    const std::string paragraph = "<p>Some text of the page.</p>";
    const size_t count = limits.maxEntrySize / paragraph.size();
    const std::string page = repeated(paragraph, count) + std::string(limits.maxEntrySize % paragraph.size(), ' ');
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "past the limit" : "at the limit");
        const std::string path = folder.path(past ? "past.html" : "at.html");
        std::ofstream(path, std::ios::binary) << page << (past ? " " : "");
        const BoundedOutcome result =
            runBounded([&] { return outcome(convert::importBook(path, convert::BookFormat::Html, limits)); });
        ASSERT_TRUE(result.finished) << result.failure;
        EXPECT_EQ(result.answer.substr(0, 100),
                  past ? "refused: The page is larger than the 1 MB a page is read from."
                       : ("read: " + paragraphs("Some text of the page.", count)).substr(0, 100));
    }
}

}  // namespace
