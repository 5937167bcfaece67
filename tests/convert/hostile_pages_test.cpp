// Pages built to hurt the parser: refused with a sentence inside a child process whose
// memory is bounded, so that a crash or a memory bomb fails the test; pages in the
// encodings a browser reads; and the depth told from the tags against the depth of the
// tree the parser builds.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <functional>
#include <string>

#include "BoundedChild.h"
#include "convert/html_reader.h"
#include "convert/html_tree.h"
#include "convert/markdown_reader.h"

namespace {

using convert::Book;

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// 3,000 distinct formatting elements left open in a closed <div>, then paragraphs: the
// parser reopens all of them in every paragraph.
std::string reopenedInEveryParagraph(size_t size) {
    // Each "<b id=N>" is 7 bytes plus the digits of N, so the opening part is 31,901 bytes:
    // "<div>", 10,890 digits, 21,000 other bytes and "</div>". size must be larger than that, or
    // the unsigned subtraction wraps.
    std::string page = "<div>";
    for (int i = 0; i < 3000; ++i) page += "<b id=" + std::to_string(i) + ">";
    page += "</div>";
    // "<p>x</p>" is 8 bytes, so the page comes out just under size. For example, 56 KB = 57,344
    // gives (57,344 - 31,901) / 8 = 3,180 paragraphs.
    return page + repeated("<p>x</p>", (size - page.size()) / 8);
}

// Each refusal starts with numbers that differ from page to page, so only these endings are
// compared, through endsWith.
const char kTooDeep[] = "nests its elements more than 4000 deep; it is not read.";
const char kTooManySteps[] = "million steps to follow its nesting, the most allowed for a page of its size; it is not read.";
const char kOverBudget[] = "MB to parse, the most allowed for a page of its size; it is not read.";
// Rows that should read point at this very array, and the test compares c.outcome with kRead by
// address.
const char kRead[] = "read";

// markdown chooses the reader. The Markdown rows end their page with a newline.
struct HostilePage {
    const char* shape;
    std::function<std::string()> page;
    bool markdown;
    const char* outcome;    // the end of the refusal, or kRead
};

// What reading the page gives: kRead, or the sentence it is refused with.
std::string outcomeOf(const HostilePage& c) {
    // c.page() runs inside the function handed to runBounded, so building the page counts against
    // the child's bound as well.
    const pdb::Result<Book> book = c.markdown ? convert::readMarkdown(c.page(), "hostile.md")
                                              : convert::readHtml(c.page(), "hostile.html");
    return book ? kRead : book.error().description;
}

// The size check comes first, so the compare position s.size() - end.size() cannot wrap.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(HostilePages, AreRefusedWithASentenceInBoundedMemory) {
    const HostilePage cases[] = {
        {"self-closed spans, which HTML leaves open", [] { return repeated("<span/>", 300000) + "x"; }, false, kTooDeep},
        {"the same through Markdown", [] { return repeated("<span/>", 300000) + "x\n"; }, true, kTooDeep},
        {"a stray end tag after every div", [] { return repeated("<div></x>", 50000); }, false, kTooDeep},
        {"an end tag of an element not open", [] { return repeated("<div></span>", 50000); }, false, kTooDeep},
        {"an end tag barred by a div", [] { return repeated("<span><div></span>", 50000); }, false, kTooDeep},
        // Each end tag looks through 4,000 open elements, each start tag through as many.
        {"end tags barred deep down",
         [] { return "<span><div>" + repeated("<i>", 3997) + repeated("</span>", 15000); }, false, kTooManySteps},
        {"paragraphs deep down", [] { return repeated("<div>", 3999) + repeated("<p>x", 25000); }, false,
         kTooManySteps},
        {"formatting elements reopened in every paragraph", [] { return reopenedInEveryParagraph(56 * 1024); },
         false, kOverBudget},
        {"the same through Markdown", [] { return reopenedInEveryParagraph(40 * 1024) + "\n"; }, true,
         kOverBudget},
        // The densest markup a real page could hold still reads.
        {"line breaks", [] { return repeated("<br>", 500000); }, false, kRead},
        {"words each in an element with attributes",
         [] { return repeated("<span class=\"w\" id=\"w\">ab</span> <i>c</i>", 50000); }, false, kRead},
        {"many cells", [] { return "<table>" + repeated("<tr><td>1<td><b>x</b><td><a href=\"#r\">y</a>", 40000); },
         false, kRead},
    };
    // runBounded runs outcomeOf away from the test runner. When it does not finish, failure says
    // why, and there is no answer to compare.
    for (const HostilePage& c : cases) {
        SCOPED_TRACE(c.shape);
        const BoundedOutcome outcome = runBounded([&] { return outcomeOf(c); });
        EXPECT_TRUE(outcome.finished) << outcome.failure;
        if (!outcome.finished) continue;
        if (c.outcome == kRead) EXPECT_EQ(outcome.answer, kRead);
        else EXPECT_TRUE(endsWith(outcome.answer, c.outcome)) << outcome.answer;
    }
}

// How deeply the parser nests the elements of the tree below `node`.
size_t treeDepth(const GumboNode* node) {
    // An explicit stack instead of recursion keeps trees thousands deep from exhausting the call
    // stack. Only element children are pushed, so text and comments add no depth.
    size_t deepest = 0;
    std::vector<std::pair<const GumboNode*, size_t>> stack{{node, 0}};
    while (!stack.empty()) {
        const auto [n, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector* children = n->type == GUMBO_NODE_DOCUMENT ? &n->v.document.children
                                      : n->type == GUMBO_NODE_ELEMENT ? &n->v.element.children
                                                                       : nullptr;
        if (children)
            for (unsigned i = 0; i < children->length; ++i)
                if (static_cast<const GumboNode*>(children->data[i])->type == GUMBO_NODE_ELEMENT)
                    stack.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
    }
    return deepest;
}

// For each shape, the depth counted from the tag text alone (nestingOf with a limit of 100) must
// say TooDeep exactly when the tree the parser really builds is more than 100 deep.
TEST(HostilePages, DepthToldFromTheTagsIsTheDepthTheParserBuilds) {
    // Each shape repeated 300 times nests either some 300 deep or a few levels at most.
    const char* shapes[] = {
        "<div></x>", "<div></span>", "<span/>", "<div/>", "<span><div></span>", "<div><span></div>", "<p>x",
        "<ul><li>x", "<li>x", "<dt>a<dd>b", "<table><tr><td><span>x", "<td><font>x", "<tr><td>x", "<div>x</div>",
        "<b>x</b>", "<a href=x>x", "<i title=\"a>b\">", "<h1>a<h2>b", "<select><option>a<option>b",
        "<svg><g/><path/>", "<math><mi/>", "<br/><hr/><img/>", "</p>", "<em></div>", "<blockquote><p>x</blockquote>",
    };
    // Inside these elements the parser reads text, not tags, so the 300 divs placed inside them
    // must not count as nesting.
    const std::string rawTexts[] = {"<script>", "<style>", "<textarea>", "<title>", "<!--"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        const std::string page = repeated(shape, 300);
        const pdb::Result<convert::HtmlTree> tree = convert::HtmlTree::parse(page, "p.html", "p.html");
        ASSERT_TRUE(tree) << tree.error().description;
        // html and body are the parser's own
        const size_t built = treeDepth(tree->root()) - 2;
        // This keeps the shapes clearly on one side of the limit, so no shape lands near 100 where
        // the two counts could disagree by a few levels.
        EXPECT_TRUE(built < 10 || built >= 300) << built;
        EXPECT_EQ(convert::nestingOf(page, 100) == convert::Nesting::TooDeep, built > 100) << built;
    }
    // What follows a comment the parser ends early, or SVG content, nests as the parser
    // builds it.
    const std::pair<const char*, const char*> preludes[] = {
        {"<!-->", "<div>"}, {"<!--->", "<div>"}, {"<!-- a --!>", "<div>"}, {"<svg>", "<div/>"},
        {"<svg><style>", "<div>"}, {"<svg><foreignObject>", "<x/>"}, {"<svg><g><div>", "<x/>"},
        {"<svg>", "<path/>"}, {"<math><mi>", "<span/>"}, {"<svg><title>", "<i/>"},
    };
    for (const auto& [prelude, shape] : preludes) {
        SCOPED_TRACE(std::string(prelude) + shape);
        const std::string page = prelude + repeated(shape, 300);
        const pdb::Result<convert::HtmlTree> tree = convert::HtmlTree::parse(page, "p.html", "p.html");
        ASSERT_TRUE(tree) << tree.error().description;
        const size_t built = treeDepth(tree->root()) - 2;
        EXPECT_EQ(convert::nestingOf(page, 100) == convert::Nesting::TooDeep, built > 100) << built;
    }
    for (const std::string& open : rawTexts) {
        SCOPED_TRACE(open);
        // The close is derived from the opening: "<!--" closes with "-->", and "<script>" closes
        // with "</script>".
        const std::string close = open == "<!--" ? "-->" : "</" + open.substr(1);
        EXPECT_EQ(convert::nestingOf(open + repeated("<div>", 300) + close, 100), convert::Nesting::Readable);
    }
}

// Each character becomes two bytes, a zero and itself, ordered by bigEndian. This works only for
// characters below 0x100, which is all the cases use.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        const char byte = c == '\x01' ? '\xE9' : c;      // \x01 stands for é
        out += bigEndian ? std::string{'\0', byte} : std::string{byte, '\0'};
    }
    return out;
}

// Covers byte-order marks, a declaration in UTF-16, meta and http-equiv charsets, an XML
// declaration, and declarations the text shows are not followed. Broken sequences read as "?",
// which the expected text shows for truncated UTF-16, a lone surrogate and bad UTF-8 bytes.
TEST(HostilePages, PagesReadInTheEncodingABrowserTells) {
    const std::string xhtml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>caf\x01</p></body></html>";
    const std::string html = "<!DOCTYPE html><html><body><p>caf\x01</p></body></html>";
    const struct {
        const char* name;
        std::string bytes;
        const char* text;       // Windows-1252
    } cases[] = {
        {"UTF-16 LE XHTML with a mark", "\xFF\xFE" + utf16(xhtml, false), "caf\xE9"},
        {"UTF-16 BE XHTML with a mark", "\xFE\xFF" + utf16(xhtml, true), "caf\xE9"},
        {"UTF-16 LE XHTML told by its declaration", utf16(xhtml, false), "caf\xE9"},
        {"UTF-16 BE XHTML told by its declaration", utf16(xhtml, true), "caf\xE9"},
        {"UTF-16 LE HTML with a mark", "\xFF\xFE" + utf16(html, false), "caf\xE9"},
        {"UTF-16 BE HTML with a mark", "\xFE\xFF" + utf16(html, true), "caf\xE9"},
        {"UTF-16 cut off in a character", "\xFF\xFE" + utf16("<p>ab", false) + "c", "ab?"},
        {"UTF-16 with a lone surrogate", "\xFF\xFE" + utf16("<p>a", false) + std::string("\0\xD8", 2) + utf16("b", false), "a?b"},
        // In Windows-1251 0x88 is the euro sign and 0xE9 a Cyrillic letter, not é.
        {"meta charset windows-1251", "<meta charset=\"windows-1251\"><p>\x88 \xE9</p>", "\x80 ?"},
        {"http-equiv windows-1251",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
         "<body><p>\x88 \xE9</p>",
         "\x80 ?"},
        {"XML declaration ISO-8859-15", "<?xml version='1.0' encoding='ISO-8859-15'?><html><p>\xA4</p></html>",
         "\x80"},
        {"Latin-1 declared, Windows-1252 meant", "<meta charset=iso-8859-1><p>\x93q\x94</p>", "\x93q\x94"},
        {"one bad byte in UTF-8", "<p>caf\xC3\xA9 \xFF</p>", "caf\xE9 ?"},
        {"a UTF-8 mark and a bad byte", "\xEF\xBB\xBF<p>\xC3\xA9\xC3</p>", "\xE9?"},
        {"UTF-8 declared, one bad byte", "<meta charset=utf-8><p>\xE9</p>", "?"},
        {"UTF-32 declared on ASCII", "<meta charset=\"UTF-32\"><p>plain</p>", "plain"},
        {"UTF-7 declared on UTF-8", "<meta charset=utf-7><p>caf\xC3\xA9</p>", "caf\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pdb::Result<Book> book = convert::readHtml(c.bytes, "p.html");
        ASSERT_TRUE(book) << book.error().description;
        EXPECT_EQ(book->text, c.text);
    }
}

// An unknown character set is refused rather than guessed, and the sentence names both the page
// and the set.
TEST(HostilePages, AnUnknownEncodingIsRefusedByName) {
    const pdb::Result<Book> book = convert::readHtml("<meta charset=\"x-no-such-set\"><p>a</p>", "p.html");
    ASSERT_FALSE(book);
    EXPECT_EQ(book.error().description,
              "The page \"p.html\" declares the character set \"x-no-such-set\", which is not known; it is not read.");
}

// The internal subset must be skipped whole even where '>' or "]>" appears inside a quoted entity
// value or a comment, as in the second page, so only the paragraph's text remains.
TEST(HostilePages, ADoctypeInternalSubsetIsNoText) {
    const char* pages[] = {
        "<!DOCTYPE html [ <!ENTITY x \"y\"> ]><p>text</p>",
        "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE html [\n<!ENTITY x 'a]>b'>\n<!-- ]> -->\n]>\n<p>text</p>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const pdb::Result<Book> book = convert::readHtml(page, "p.html");
        ASSERT_TRUE(book) << book.error().description;
        EXPECT_EQ(book->text, "text");
    }
}

}  // namespace
