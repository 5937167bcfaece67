// The catalogue queries: which files are documents, their names, their bookmarks.

#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "test_support.h"

namespace {

using namespace coretest;

// Each case builds a file's bytes and checks the name read from it; the query succeeds for every
// case and answers nothing where the file is not a document. The type must be exactly TEXt, not
// another case, and a file cut to the 78-byte header still gives its name, while 77 bytes do not.
// A name filling all 32 bytes of its field is read whole.
TEST(Catalogue, DocumentNameOnlyForTypeTEXtExactly) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        std::optional<std::string> name;
    } cases[] = {
        {"document", [] { RawPdb p; p.nameField = field("Alpha", 32); return p.build(); }, "Alpha"},
        {"name filling its field", [] { RawPdb p; p.nameField = field(std::string(32, 'N'), 32); return p.build(); },
         std::string(32, 'N')},
        {"header alone", [] { RawPdb p; p.nameField = field("Alpha", 32); Bytes b = p.build(); b.resize(78); return b; },
         "Alpha"},
        {"type in lower case", [] { RawPdb p; p.type = "text"; return p.build(); }, std::nullopt},
        {"type in upper case", [] { RawPdb p; p.type = "TEXT"; return p.build(); }, std::nullopt},
        {"another type", [] { RawPdb p; p.type = "BOOK"; p.creator = "MOBI"; return p.build(); }, std::nullopt},
        {"too short for a header", [] { Bytes b = RawPdb().build(); b.resize(77); return b; }, std::nullopt},
        {"empty file", [] { return Bytes{}; }, std::nullopt},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("file.pdb");
        writeFile(path, c.make());
        auto name = pdb::documentName(path);
        ASSERT_TRUE(succeeded(name));
        EXPECT_EQ(*name, c.name);
    }
}

// A missing file is not a failure for this query, only no name, and the folder stays empty, so
// asking does not create the file.
TEST(Catalogue, DocumentNameOfAMissingFileIsNothingAndCreatesNothing) {
    TempDir dir;
    auto name = pdb::documentName(dir.file("missing.pdb"));
    ASSERT_TRUE(succeeded(name));
    EXPECT_EQ(*name, std::nullopt);
    EXPECT_TRUE(dir.entries().empty());
}

// Fixtures written by other programs must give the same names.
TEST(Catalogue, DocumentNamesOfPeerFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"txt2pdbdoc-v2.pdb", "Sample TextTool"},
        {"peer-bookmarks-v2.pdb", "Sample Bookmarks"},
        {"calibre-v2.pdb", "Sample Calibre"},
    };
    for (const auto& [file, name] : cases) {
        auto found = pdb::documentName(fixturePath(file));
        ASSERT_TRUE(succeeded(found));
        EXPECT_EQ(*found, std::optional<std::string>(name)) << file;
    }
}

// In file order, links left out, captions as stored.
TEST(Catalogue, BookmarksWithoutLinksInFileOrder) {
    // Bookmark and link records mixed in one file; both link records, the one made with raw fields
    // too, must be left out of the list.
    RawPdb pdb = RawPdb::withText(proseText(5000, 1));
    pdb.otherRecords = {
        bookmarkRecord("Zeta", 50),
        linkRecord(1, 2, 3, "Target"),
        bookmarkRecord("  Pad  ", 10),
        linkRecordRaw(4, 5, 6, field("Other", 32), field(" QUILLET LINK", 16, ' ')),
        bookmarkRecord("Sixteen chars!!!", 3),
    };
    TempDir dir;
    writeFile(dir.file("doc.pdb"), pdb.build());
    auto bookmarks = pdb::documentBookmarks(dir.file("doc.pdb"));
    ASSERT_TRUE(succeeded(bookmarks));
    // The expected order is file order, positions 50, 10 and 3 unsorted, and the blanks around "
    // Pad  " are kept as stored.
    EXPECT_EQ(asPairs(*bookmarks),
              (std::vector<std::pair<std::string, int32_t>>{{"Zeta", 50}, {"  Pad  ", 10}, {"Sixteen chars!!!", 3}}));
}

TEST(Catalogue, BookmarksOfAPeerFile) {
    auto bookmarks = pdb::documentBookmarks(fixturePath("peer-bookmarks-v2.pdb"));
    ASSERT_TRUE(succeeded(bookmarks));
    EXPECT_EQ(asPairs(*bookmarks), (std::vector<std::pair<std::string, int32_t>>{
                                       {"Start", 0}, {"Second line", 58}, {"Near the end", 9990},
                                       {"Sixteen chars!!!", 4096}}));
}

// A file with only a link record lists no bookmarks rather than failing.
TEST(Catalogue, DocumentWithoutBookmarksListsNone) {
    TempDir dir;
    RawPdb pdb = RawPdb::withText(proseText(5000, 2));
    pdb.otherRecords = {linkRecord(1, 2, 3, "Target")};
    writeFile(dir.file("doc.pdb"), pdb.build());
    auto bookmarks = pdb::documentBookmarks(dir.file("doc.pdb"));
    ASSERT_TRUE(succeeded(bookmarks));
    EXPECT_TRUE(bookmarks->empty());
}

// The list offers what the reader would show: a last bookmark cut short is left out.
TEST(Catalogue, BookmarkCutShortByTheEndOfTheFileIsLeftOut) {
    RawPdb pdb = RawPdb::withText(proseText(5000, 1));
    // Dropping the last 2 bytes cuts the "Cut" record short, so only "Whole" is listed.
    pdb.otherRecords = {bookmarkRecord("Whole", 50), bookmarkRecord("Cut", 0x01020304)};
    Bytes file = pdb.build();
    file.resize(file.size() - 2);
    TempDir dir;
    writeFile(dir.file("doc.pdb"), file);
    auto bookmarks = pdb::documentBookmarks(dir.file("doc.pdb"));
    ASSERT_TRUE(succeeded(bookmarks));
    EXPECT_EQ(asPairs(*bookmarks), (std::vector<std::pair<std::string, int32_t>>{{"Whole", 50}}));
    // The list must match what a full read of the document gives, so the catalogue offers no
    // bookmark the reader drops.
    EXPECT_EQ(asPairs(pdb::readDocument(dir.file("doc.pdb"))->document.bookmarks), asPairs(*bookmarks));
}

TEST(Catalogue, BookmarksOfAMissingOrBrokenFileFail) {
    TempDir dir;
    // Unlike the name query, a missing file fails here with errFileNotFound, and again nothing is
    // created.
    EXPECT_TRUE(failsWith(pdb::documentBookmarks(dir.file("missing.pdb")), pdb::errFileNotFound));
    EXPECT_TRUE(dir.entries().empty());

    Bytes cut = RawPdb::withText(proseText(5000, 3)).build();
    // Cut to 100 bytes, the records the header points to lie past the end, so the query fails with
    // errPastEnd.
    cut.resize(100);
    writeFile(dir.file("cut.pdb"), cut);
    EXPECT_TRUE(failsWith(pdb::documentBookmarks(dir.file("cut.pdb")), pdb::errPastEnd));
}

}  // namespace
