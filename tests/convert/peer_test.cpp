// Other programs on our books: epubcheck on the exported EPUB, and calibre's converter
// reading the text of the fixtures and the table of contents of our export. Each is
// skipped where the program is not installed.

#include <sstream>

#include <gtest/gtest.h>

#include "convert/book_export.h"
#include "convert/book_import.h"
#include "core/ansi.h"
#include "convert_test_support.h"
#include "peer_programs.h"

namespace {

// The words of a text, so that texts compare whatever their line breaks and blanks.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The fixture book with a series of three parts and links across them, exported.
std::string exportFixtureSeries(const TempFolder& folder, const std::string& name) {
    const pdb::Result<convert::Book> book = convert::importBook(convertFixture("book.epub"), convert::BookFormat::Epub);
    EXPECT_TRUE(book);
    convert::Book big = *book;
    while (big.text.size() < 30000) big.text += "\n\nFiller paragraph of the long book, to make parts.";
    const std::string path = folder.path(name);
    EXPECT_TRUE(convert::exportDocuments(convert::asSeries(big, "Fixture", 10 * 1024), path,
                                         *convert::exportFormatOfPath(path), {"Fixture Book"}));
    return path;
}

TEST(Epubcheck, ExportedSeriesPassesWithNoError) {
    if (!epubcheckInstalled()) GTEST_SKIP() << "epubcheck is not installed";
    TempFolder folder;
    const std::string epub = exportFixtureSeries(folder, "series.epub");
    std::string said;
    EXPECT_EQ(epubcheck(epub, folder.path("epubcheck.txt"), said), 0) << said;
    EXPECT_NE(said.find("No errors or warnings detected"), std::string::npos) << said;
}

TEST(Calibre, ExtractsTheSameWordsFromTheFixtures) {
    if (std::string(QUILLET_EBOOK_CONVERT).empty()) GTEST_SKIP() << "calibre's ebook-convert is not installed";
    TempFolder folder;
    for (const char* name : {"book.epub", "book.html"}) {
        SCOPED_TRACE(name);
        const std::string out = folder.path(std::string(name) + ".txt");
        ASSERT_EQ(run("'" QUILLET_EBOOK_CONVERT "' '" + convertFixture(name) + "' '" + out + "' --txt-output-encoding=utf-8",
                      folder.path("log.txt")),
                  0)
            << readFile(folder.path("log.txt"));
        const std::string theirs = pdb::ansi::fromUtf8(readFile(out));
        const pdb::Result<convert::Book> ours = convert::importBook(convertFixture(name), convert::formatOfPath(name));
        ASSERT_TRUE(ours);
        EXPECT_EQ(words(theirs), words(ours->text)) << theirs;
    }
}

TEST(Calibre, ReadsTheTableOfContentsAndLinksOfOurExport) {
    if (std::string(QUILLET_EBOOK_CONVERT).empty()) GTEST_SKIP() << "calibre's ebook-convert is not installed";
    TempFolder folder;
    const std::string epub = exportFixtureSeries(folder, "series.epub");
    // Converted by calibre to one HTML book (its "htmlz" is a zip); its own table of
    // contents and our links come back through our importer.
    const std::string back = folder.path("back.epub");
    ASSERT_EQ(run("'" QUILLET_EBOOK_CONVERT "' '" + epub + "' '" + back + "'", folder.path("log.txt")), 0)
        << readFile(folder.path("log.txt"));
    const pdb::Result<convert::Book> theirs = convert::importBook(back, convert::BookFormat::Epub);
    const pdb::Result<convert::Book> ours = convert::importBook(epub, convert::BookFormat::Epub);
    ASSERT_TRUE(theirs) << theirs.error().description;
    ASSERT_TRUE(ours);
    EXPECT_EQ(words(theirs->text), words(ours->text));
    EXPECT_EQ(theirs->bookmarks, ours->bookmarks);
    ASSERT_EQ(theirs->links.size(), ours->links.size());
    for (size_t i = 0; i < ours->links.size(); ++i)
        EXPECT_EQ(theirs->text.substr(size_t(theirs->links[i].target), 12),
                  ours->text.substr(size_t(ours->links[i].target), 12));
}

}  // namespace
