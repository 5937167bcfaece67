// The link check: how each link lands, over files and folders, with bad files among them,
// and that it reads no text.

#include <string>
#include <vector>

#include "core/document.h"
#include "core/link_check.h"
#include "test_support.h"

namespace {

using namespace coretest;

struct Landing {
    std::string from;
    int32_t offset;
    pdb::LinkState state;
    std::string targetPath;     // empty when there is none

    bool operator==(const Landing& o) const {
        return from == o.from && offset == o.offset && state == o.state && targetPath == o.targetPath;
    }
};

void PrintTo(const Landing& l, std::ostream* out) {
    *out << l.from << "@" << l.offset << " " << pdb::linkStateText(l.state) << " " << l.targetPath;
}

std::vector<Landing> landings(const pdb::LinkCheck& check) {
    std::vector<Landing> all;
    for (const pdb::CheckedLink& c : check.links) {
        const pdb::CheckedDocument& doc = check.documents[c.document];
        all.push_back({doc.path, doc.links[c.link].offset, c.state,
                       c.state == pdb::LinkState::NoSuchDocument ? "" : check.documents[c.target].path});
    }
    return all;
}

// Two documents: "Book A" links to its own bookmark, to "Book B" on a bookmark, off a
// bookmark, at the end of its text and past it, and to a name no document has; names
// are compared as renaming compares them.
class LinkChecking : public ::testing::Test {
protected:
    void SetUp() override {
        pdb::Document a{"Book A", proseText(500, 1), {{"Start", 0}, {"Mid", 250}}, {}};
        a.links = {{0, 5, 250, "Book A"},  {10, 5, 100, "BOOK B"}, {20, 5, 101, " book b "},
                   {30, 5, 300, "Book B"}, {40, 5, 301, "Book B"}, {50, 5, 0, "Book C"}};
        pdb::Document b{"Book B", proseText(300, 2), {{"There", 100}}, {{0, 3, 0, "Book A"}}};
        write("a.pdb", a);
        write("b.pdb", b);
    }

    void write(const std::string& name, const pdb::Document& doc) {
        ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file(name), doc)));
    }

    TempDir dir;
};

TEST_F(LinkChecking, EachLinkLandsFineOffABookmarkOrBroken) {
    const std::string a = dir.file("a.pdb"), b = dir.file("b.pdb");
    const pdb::LinkCheck check = pdb::checkLinks({a, b});
    using S = pdb::LinkState;
    EXPECT_EQ(landings(check), (std::vector<Landing>{{a, 0, S::Fine, a},
                                                      {a, 10, S::Fine, b},
                                                      {a, 20, S::OffBookmark, b},
                                                      {a, 30, S::OffBookmark, b},
                                                      {a, 40, S::OutsideText, b},
                                                      {a, 50, S::NoSuchDocument, ""},
                                                      {b, 0, S::Fine, a}}));
    EXPECT_EQ(check.brokenCount(), 2u);
    EXPECT_TRUE(check.unchecked.empty());
    // Without the target's file among those checked, its links are broken.
    EXPECT_EQ(pdb::checkLinks({b}).brokenCount(), 1u);
}

// A folder gives its .pdb and .prc files; bad files, named or in the folder, are listed
// and the check goes on; a Palm database of another type in a folder is passed over.
TEST_F(LinkChecking, FoldersAndBadFilesAmongThem) {
    fs::create_directory(dir.path() / "more");
    Bytes cut = readFile(dir.file("b.pdb"));
    cut.resize(90);
    writeFile(dir.file("more/cut.pdb"), cut);
    writeFile(dir.file("more/notes.txt"), toBytes("not a document"));
    RawPdb foreign = RawPdb::withText("data");
    foreign.type = "DATA";
    writeFile(dir.file("more/foreign.prc"), foreign.build());
    write("more/c.PRC", {"Book C", "x", {{"C", 0}}, {{0, 1, 0, "Book A"}}});

    const pdb::LinkCheck check = pdb::checkLinks({dir.str(), dir.file("more"), dir.file("more/foreign.prc"),
                                                  dir.file("missing.pdb"), dir.file("no folder/")});
    std::vector<std::string> read, unchecked;
    for (const auto& d : check.documents) read.push_back(d.path);
    for (const auto& u : check.unchecked) {
        unchecked.push_back(u.path);
        EXPECT_FALSE(u.problem.empty());
    }
    EXPECT_EQ(read, (std::vector<std::string>{dir.file("a.pdb"), dir.file("b.pdb"), dir.file("more/c.PRC")}));
    EXPECT_EQ(unchecked, (std::vector<std::string>{dir.file("more/cut.pdb"), dir.file("more/foreign.prc"),
                                                   dir.file("missing.pdb"), dir.file("no folder/")}));
    EXPECT_EQ(check.brokenCount(), 1u) << "only the link to a document that is nowhere";
}

TEST_F(LinkChecking, AFileNamedBesideItsFolderIsCheckedOnce) {
    const pdb::LinkCheck once = pdb::checkLinks({dir.str()});
    for (const auto& paths : {std::vector<std::string>{dir.str(), dir.file("a.pdb")},
                              std::vector<std::string>{dir.file("b.pdb"), dir.str(), dir.str() + "/.", dir.file("b.pdb")}}) {
        const pdb::LinkCheck check = pdb::checkLinks(paths);
        EXPECT_EQ(check.documents.size(), once.documents.size());
        EXPECT_EQ(check.links.size(), once.links.size());
        EXPECT_EQ(check.brokenCount(), once.brokenCount());
    }
}

// The check reads no text: a file whose text records do not decode checks all the same,
// with the text length of record 0.
TEST_F(LinkChecking, TextRecordsAreNeverRead) {
    RawPdb broken = RawPdb::withText(proseText(5000, 3));
    broken.nameField = field("Broken", 32);
    broken.textRecords[0] = Bytes(100, 0x07);   // a back-reference before the start
    broken.otherRecords = {bookmarkRecord("Here", 4999), linkRecord(0, 4, 100, "Book B")};
    writeFile(dir.file("broken.pdb"), broken.build());
    ASSERT_FALSE(pdb::readDocument(dir.file("broken.pdb")).ok());
    write("to-broken.pdb", {"To", "xx", {}, {{0, 1, 4999, "Broken"}}});
    const pdb::LinkCheck check = pdb::checkLinks({dir.str()});
    EXPECT_TRUE(check.unchecked.empty());
    EXPECT_EQ(check.brokenCount(), 2u) << "the two broken links of Book A";
}

}  // namespace

// A second file of a name already taken (as the check compares names) is named with the
// first, which every link to the name reaches; one file reached by two paths is no second.
TEST_F(LinkChecking, TwoFilesOfOneNameAreNamedTogether) {
    write("copy of b.pdb", {"book b", "copy", {}, {}});
    write("c.pdb", {"Book C", "c", {}, {}});
    write("c again.pdb", {"Book C", "c", {}, {}});
    fs::create_symlink(dir.file("a.pdb"), dir.file("link to a.pdb"));

    const pdb::LinkCheck check = pdb::checkLinks({dir.str()});
    std::vector<std::pair<std::string, std::string>> shared;
    for (const pdb::SharedName& s : check.sharedNames)
        shared.emplace_back(check.documents[s.first].path, check.documents[s.other].path);
    EXPECT_EQ(shared, (std::vector<std::pair<std::string, std::string>>{
                          {dir.file("c again.pdb"), dir.file("c.pdb")},
                          {dir.file("b.pdb"), dir.file("copy of b.pdb")},
                      }));
    ASSERT_EQ(check.sharedNames.size(), 2u);
    EXPECT_EQ(pdb::sharedNameText(check, check.sharedNames[1]),
              "'" + dir.file("copy of b.pdb") + "' carries the document name \"book b\" of '" + dir.file("b.pdb") +
                  "': links to it go to '" + dir.file("b.pdb") + "'.");
    for (const Landing& l : landings(check)) {
        if (l.state != pdb::LinkState::NoSuchDocument && l.targetPath != dir.file("a.pdb")) {
            EXPECT_TRUE(l.targetPath == dir.file("b.pdb") || l.targetPath == dir.file("c again.pdb")) << l.targetPath;
        }
    }
}
