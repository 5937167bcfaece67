// fromtext and split on books (EPUB, HTML, Markdown), and export, as a script uses them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// Book fixtures live under convert/.
std::string book(const std::string& name) {
    return fixture("convert/" + name);
}

// A nonzero status is recorded as a failure, but whatever was printed is still parsed.
json infoOf(const Workspace& ws, const std::string& file) {
    const ProcessResult info = ws.tool({"info", "--json", file});
    EXPECT_EQ(info.status, 0) << info.err;
    return json::parse(info.out);
}

// The last case is the EPUB under a name with no known extension, so only --format tells its
// format. It must give the same counts as the EPUB.
TEST(FromBook, EachFormatByExtensionOrByFormatOption) {
    Workspace ws;
    const struct {
        std::string input;
        std::vector<std::string> extra;
        size_t bookmarks;
        size_t links;
    } cases[] = {
        {book("book.epub"), {}, 4, 6},
        {book("book.html"), {}, 3, 3},
        {book("book.md"), {}, 4, 3},
        // A book under a name that does not tell its format.
        {ws.path("renamed.bin"), {"--format", "EPUB"}, 4, 6},
    };
    // Written before the loop, because the cases table holds only its path.
    ws.write("renamed.bin", ws.read(book("book.epub")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Every case writes out.pdb, overwriting the previous case's document.
        std::vector<std::string> args = {"fromtext", c.input, "-o", "out.pdb", "--name", "Book"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProcessResult made = ws.tool(args);
        ASSERT_EQ(made.status, 0) << made.err;
        // Greek, Japanese or Cyrillic letters were replaced, and the warning says so.
        EXPECT_NE(made.err.find("could not be stored in the document"), std::string::npos);
        const json info = infoOf(ws, "out.pdb");
        EXPECT_EQ(info["bookmarks"].size(), c.bookmarks);
        ASSERT_EQ(info["links"].size(), c.links);
        // Links inside a book point into the document named by --name.
        for (const json& link : info["links"]) EXPECT_EQ(link["targetDocument"], "Book");
        EXPECT_EQ(ws.tool({"check", "out.pdb"}).status, 0);
    }
    // Read as text, the same file is its markup.
    ASSERT_EQ(ws.tool({"fromtext", book("book.html"), "-o", "raw.pdb", "--format", "text"}).status, 0);
    EXPECT_EQ(ws.tool({"totext", "raw.pdb"}).out, ws.read(book("book.html")));
}

// An EPUB 2 book whose container, package and NCX write every element with a prefix
// makes the same document as the book written with default namespaces.
TEST(FromBook, PrefixedPackageMakesTheSameDocument) {
    Workspace ws;
    for (const char* name : {"book-ncx.epub", "book-prefixed.epub"}) {
        const ProcessResult made = ws.tool({"fromtext", book(name), "-o", std::string(name) + ".pdb", "--name", "Book"});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
    }
    json plain = infoOf(ws, "book-ncx.epub.pdb"), prefixed = infoOf(ws, "book-prefixed.epub.pdb");
    // The "file" field names each output and is the only part allowed to differ.
    plain.erase("file");
    prefixed.erase("file");
    EXPECT_EQ(prefixed, plain);
    EXPECT_EQ(prefixed["bookmarks"].size(), 4u);
    EXPECT_EQ(prefixed["links"].size(), 6u);
    EXPECT_EQ(ws.tool({"totext", "book-prefixed.epub.pdb"}).out, ws.tool({"totext", "book-ncx.epub.pdb"}).out);
}

TEST(FromBook, BookmarksOfTheCommandLineAreAdded) {
    Workspace ws;
    // Mine@3 is a caption and a position. It is appended after the book's own four bookmarks, so
    // it comes last and the count is 5.
    ASSERT_EQ(ws.tool({"fromtext", book("book.md"), "-o", "out.pdb", "--bookmark", "Mine@3"}).status, 0);
    const json bookmarks = infoOf(ws, "out.pdb")["bookmarks"];
    ASSERT_EQ(bookmarks.size(), 5u);
    EXPECT_EQ(bookmarks.back(), json::parse(R"({"caption": "Mine", "position": 3})"));
}

// Broken input exits with 1, and a bad option value exits with 2.
TEST(FromBook, BrokenBooksFailWithTheirReason) {
    Workspace ws;
    const struct {
        std::vector<std::string> args;
        const char* says;
        int status;
    } cases[] = {
        {{"fromtext", book("missing-spine-item.epub"), "-o", "out.pdb"}, "which its package does not list", 1},
        {{"split", book("not-a-zip.epub"), "--dir", ".", "--name", "X"}, "not a readable zip archive", 1},
        {{"fromtext", book("book.md"), "-o", "out.pdb", "--format", "pdf"}, "expected epub, html, markdown or text", 2},
    };
    for (const auto& c : cases) {
        const ProcessResult r = ws.tool(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // No failure may leave an output behind, not even split writing into the workspace itself.
    EXPECT_EQ(ws.files(), std::vector<std::string>{});
}

TEST(SplitBook, PartsKeepTheirBookmarksAndLinksLeadAcrossThem) {
    Workspace ws;
    // A page of many chapters, with links from its start to its end and back.
    std::string page = "<h1 id='top'>Top</h1><p><a href='#end'>to the end</a></p>";
    // The 300 chapters make the page far larger than the 6K limit, so split must write at least
    // three parts.
    for (int i = 0; i < 300; ++i)
        page += "<h2>Chapter " + std::to_string(i) + "</h2><p>Page " + std::to_string(i * 7919) +
                " of a long book, whose words follow here.</p>";
    page += "<h2 id='end'>End</h2><p><a href='#top'>back</a></p>";
    ws.write("long.html", page);
    const ProcessResult split = ws.tool({"split", "long.html", "--dir", ".", "--name", "Long", "--max-size", "6K"});
    ASSERT_EQ(split.status, 0) << split.err;
    const std::vector<std::string> written = lines(split.out);
    ASSERT_GE(written.size(), 3u);
    size_t bookmarks = 0;
    std::vector<json> links;
    for (const std::string& path : written) {
        const json info = infoOf(ws, path);
        bookmarks += info["bookmarks"].size();
        for (const json& l : info["links"]) links.push_back(l);
    }
    // 302 bookmarks are the h1, the 300 chapters and the End heading: every heading lands in
    // exactly one part.
    EXPECT_EQ(bookmarks, 302u);
    ASSERT_EQ(links.size(), 2u);
    // Parts are named by letter in the order written, so with 4 parts the last is "Long D". The
    // link to #end, read from part A, leads there; the link back leads to position 0 of "Long A".
    EXPECT_EQ(links[0]["targetDocument"], "Long " + std::string(1, char('A' + written.size() - 1)));
    EXPECT_EQ(links[1]["targetDocument"], "Long A");
    EXPECT_EQ(links[1]["targetPosition"], 0);
}

TEST(Export, EpubAndHtmlReadBackAsTheSameDocument) {
    Workspace ws;
    ASSERT_EQ(ws.tool({"fromtext", book("book.epub"), "-o", "book.pdb", "--name", "Book"}).status, 0);
    for (const char* out : {"out.epub", "out.html"}) {
        SCOPED_TRACE(out);
        // The title has a non-ASCII letter in UTF-8, and the export must still print no warning.
        const ProcessResult exported = ws.tool({"export", "book.pdb", "-o", out, "--title", "Caf\xC3\xA9"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        ASSERT_EQ(ws.tool({"fromtext", out, "-o", "back.pdb", "--name", "Book"}).status, 0);
        // The round trip must give the same document, apart from its file name.
        json before = infoOf(ws, "book.pdb"), after = infoOf(ws, "back.pdb");
        before.erase("file");
        after.erase("file");
        EXPECT_EQ(after, before);
        EXPECT_EQ(ws.tool({"totext", "back.pdb"}).out, ws.tool({"totext", "book.pdb"}).out);
    }
}

TEST(Export, RefusedOutputsAndLinksThatLeaveTheBook) {
    Workspace ws;
    ws.write("t.txt", "some text here");
    // The link covers offset 0, length 4 ("some"), and targets position 0 of "Elsewhere". Without
    // --name, the document takes the name "t" from its file.
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "t.pdb", "--link", "0,4,0,Elsewhere"}).status, 0);
    const ProcessResult noFormat = ws.tool({"export", "t.pdb", "-o", "out.pdf"});
    // An output with an unknown extension and no --format is a usage error, status 2.
    EXPECT_EQ(noFormat.status, 2);
    EXPECT_NE(noFormat.err.find("give an output ending in .epub or .html"), std::string::npos);
    const ProcessResult missing = ws.tool({"export", "nothing.pdb", "-o", "out.epub"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(ws.exists("out.epub"));
    // --format html overrides the unknown extension. The dangling link becomes plain text, with a
    // warning.
    const ProcessResult dropped = ws.tool({"export", "t.pdb", "-o", "out.bin", "--format", "html"});
    ASSERT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.err, "quillet-tool: out.bin: warning: link \"t\" at 0, \"some\": its target document "
                           "\"Elsewhere\" was not exported; it is written as plain text\n");
    EXPECT_NE(ws.read("out.bin").find("<p>some text here</p>"), std::string::npos);
}

// Each link the export cannot carry is named, with its document, offset and text, and why.
TEST(Export, NamesEachLinkItCannotCarryAndWhy) {
    Workspace ws;
    ws.write("a.txt", "See the far end, or Beta.");
    ws.write("b.txt", "Beta text.");
    // The links are "the far end" to position 4000, past Alpha's 25 bytes; "Beta" to document
    // Beta; and "See" to Alpha at 0. The last is valid and draws no warning.
    ASSERT_EQ(ws.tool({"fromtext", "a.txt", "-o", "a.pdb", "--name", "Alpha", "--link", "4,11,4000,Alpha", "--link",
                       "20,4,0,Beta", "--link", "0,3,0,Alpha"})
                  .status,
              0);
    ASSERT_EQ(ws.tool({"fromtext", "b.txt", "-o", "b.pdb", "--name", "Beta"}).status, 0);
    const ProcessResult alone = ws.tool({"export", "a.pdb", "-o", "alone.epub"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    // The warnings come in order of link offset.
    EXPECT_EQ(alone.err,
              "quillet-tool: alone.epub: warning: link \"Alpha\" at 4, \"the far end\": its target lies past the end "
              "of the text of its document (\"Alpha\" at 4000); it is written as plain text\n"
              "quillet-tool: alone.epub: warning: link \"Alpha\" at 20, \"Beta\": its target document \"Beta\" was "
              "not exported; it is written as plain text\n");
    // With Beta exported too, only the link past the end is left out.
    const ProcessResult both = ws.tool({"export", "a.pdb", "b.pdb", "-o", "both.html"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.err, "quillet-tool: both.html: warning: link \"Alpha\" at 4, \"the far end\": its target lies past "
                        "the end of the text of its document (\"Alpha\" at 4000); it is written as plain text\n");
}

}  // namespace
