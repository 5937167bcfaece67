// Replacing files through symbolic and hard links, keeping owner, group and mode, and
// writing several files as one: all of them or none.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/document.h"
#include "core/io/file_replace.h"
#include "WriteFault.h"
#include "test_support.h"

namespace {

using namespace coretest;

pdb::Document textDocument(const std::string& text) {
    pdb::Document doc;
    doc.name = "Doc";
    doc.text = text;
    return doc;
}

std::string textOf(const std::string& path) {
    auto read = pdb::readDocument(path);
    return read.ok() ? read->document.text : "(unreadable: " + read.error().description + ")";
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + path);
    return st;
}

// The names in a folder, temporary files included.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Replacing : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "books");
        fs::create_directories(dir.path() / "links");
        ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument("old text"))));
    }
    std::string real() const { return dir.file("books/real.pdb"); }
    std::string link(const std::string& name) const { return dir.file("links/" + name); }

    TempDir dir;
};

// The file the link leads to gets the new content; the links stay links, and no
// temporary file is left in either folder.
TEST_F(Replacing, SymbolicLinksAreWrittenThrough) {
    fs::create_symlink("../books/real.pdb", link("relative.pdb"));
    fs::create_symlink(real(), link("absolute.pdb"));
    fs::create_symlink("relative.pdb", link("chain.pdb"));
    fs::create_symlink("chain.pdb", link("longer chain.pdb"));
    for (const std::string name : {"relative.pdb", "absolute.pdb", "chain.pdb", "longer chain.pdb"}) {
        SCOPED_TRACE(name);
        const std::string text = "new text through " + name;
        ASSERT_TRUE(succeeded(pdb::writeDocument(link(name), textDocument(text))));
        EXPECT_EQ(textOf(real()), text);
        EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
        EXPECT_EQ(entriesOf(dir.path() / "links"),
                  (std::vector<std::string>{"absolute.pdb", "chain.pdb", "longer chain.pdb", "relative.pdb"}));
        for (const std::string l : {"relative.pdb", "absolute.pdb", "chain.pdb", "longer chain.pdb"})
            EXPECT_TRUE(fs::is_symlink(link(l))) << l;
    }
}

TEST_F(Replacing, DanglingLinkCreatesTheFileItNames) {
    fs::create_symlink("../books/new.pdb", link("dangling.pdb"));
    ASSERT_TRUE(succeeded(pdb::writeDocument(link("dangling.pdb"), textDocument("created"))));
    EXPECT_TRUE(fs::is_symlink(link("dangling.pdb")));
    EXPECT_EQ(textOf(dir.file("books/new.pdb")), "created");
    EXPECT_EQ(entriesOf(dir.path() / "books"), (std::vector<std::string>{"new.pdb", "real.pdb"}));
}

TEST_F(Replacing, DanglingLinkIntoAMissingFolderFails) {
    fs::create_symlink("../no such folder/new.pdb", link("dangling.pdb"));
    auto written = pdb::writeDocument(link("dangling.pdb"), textDocument("nowhere"));
    ASSERT_TRUE(failsWith(written, pdb::errPathNotFound));
    EXPECT_NE(written.error().description.find("no such folder"), std::string::npos) << written.error().description;
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"books", "links"}));
    EXPECT_EQ(entriesOf(dir.path() / "links"), std::vector<std::string>{"dangling.pdb"});
}

TEST_F(Replacing, LinkLoopFails) {
    fs::create_symlink("b.pdb", link("a.pdb"));
    fs::create_symlink("a.pdb", link("b.pdb"));
    EXPECT_TRUE(failsWith(pdb::writeDocument(link("a.pdb"), textDocument("loop")), pdb::errBadFileName));
    EXPECT_EQ(entriesOf(dir.path() / "links"), (std::vector<std::string>{"a.pdb", "b.pdb"}));
}

TEST_F(Replacing, ReadOnlyFileBehindALinkIsRefused) {
    fs::create_symlink(real(), link("to read-only.pdb"));
    fs::permissions(real(), fs::perms::owner_read | fs::perms::group_read);
    const Bytes before = readFile(real());
    EXPECT_TRUE(failsWith(pdb::writeDocument(link("to read-only.pdb"), textDocument("new")), pdb::errPermission));
    EXPECT_TRUE(readFile(real()) == before);
}

// Every name of a file with several hard links sees the new content: the file is
// written in place.
TEST_F(Replacing, HardLinkedFileIsWrittenInPlace) {
    fs::create_hard_link(real(), link("second name.pdb"));
    const ino_t inode = statOf(real()).st_ino;
    ASSERT_TRUE(succeeded(pdb::writeDocument(link("second name.pdb"), textDocument(proseText(9000, 1)))));
    EXPECT_EQ(textOf(real()), proseText(9000, 1));
    EXPECT_EQ(statOf(real()).st_ino, inode);
    EXPECT_EQ(statOf(real()).st_nlink, 2u);
    ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument("shorter"))));
    EXPECT_EQ(textOf(link("second name.pdb")), "shorter");
    EXPECT_EQ(fs::file_size(real()), pdb::buildDocumentFile(textDocument("shorter"))->size());
    EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
    EXPECT_EQ(entriesOf(dir.path() / "links"), std::vector<std::string>{"second name.pdb"});
}

// A failed write in place puts the old content back for every name.
TEST_F(Replacing, FailedWriteInPlaceKeepsTheOldContent) {
    fs::create_hard_link(real(), link("second name.pdb"));
    const Bytes before = readFile(real());
    pdb::Status written = pdb::success();
    {
        FileSizeLimit limit(before.size() + 100);
        written = pdb::writeDocument(real(), textDocument(randomText(20000, 2)));
    }
    EXPECT_TRUE(failsWith(written, pdb::errDiskFull));
    EXPECT_TRUE(written.error().changedFiles.empty());
    EXPECT_TRUE(readFile(link("second name.pdb")) == before);
}

// A folder that may not be written takes no temporary file: the file is written in
// place, longer or shorter than before, and keeps its mode. The folder is marked
// read-only, which the writer respects for the superuser too.
TEST_F(Replacing, FileInAReadOnlyFolderIsWrittenInPlace) {
    ::chmod(real().c_str(), 0640);
    const ino_t inode = statOf(real()).st_ino;
    fs::permissions(dir.path() / "books", fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::string& text : {proseText(20000, 3), std::string("short")}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument(text))));
        EXPECT_EQ(textOf(real()), text);
        EXPECT_EQ(fs::file_size(real()), pdb::buildDocumentFile(textDocument(text))->size());
        EXPECT_EQ(statOf(real()).st_ino, inode);
        EXPECT_EQ(statOf(real()).st_mode & 07777, 0640u);
        EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
    }
    EXPECT_TRUE(failsWith(pdb::writeDocument(dir.file("books/new.pdb"), textDocument("new")), pdb::errPermission));
    EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
}

// A full disk in place: room for a longer content is reserved before any byte changes;
// where the write itself stops part-way, the bytes written over get their old values.
TEST_F(Replacing, FullDiskInAReadOnlyFolderLeavesTheFileWhole) {
    const struct {
        const char* what;
        size_t oldLength, newLength, limit;
        const char* told;
    } cases[] = {
        {"no room for a longer content", 100, 30000, 12000, nullptr},
        {"stopped past the limit inside the old file", 40000, 30000, 12000, "Its old content was written back."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument(randomText(c.oldLength, 4)))));
        fs::permissions(dir.path() / "books", fs::perms::owner_read | fs::perms::owner_exec);
        const Bytes before = readFile(real());
        pdb::Status written = pdb::success();
        {
            FileSizeLimit limit(c.limit);
            written = pdb::writeDocument(real(), textDocument(randomText(c.newLength, 5)));
        }
        fs::permissions(dir.path() / "books", fs::perms::owner_all);
        ASSERT_TRUE(failsWith(written, pdb::errDiskFull));
        EXPECT_TRUE(written.error().changedFiles.empty());
        const std::string& description = written.error().description;
        EXPECT_EQ(description.find("damaged"), std::string::npos) << description;
        if (c.told) {
            EXPECT_NE(description.find(c.told), std::string::npos) << description;
        }
        EXPECT_TRUE(readFile(real()) == before);
        EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
    }
}

// An input/output error that stops the write in place and the write-back too leaves a
// file that cannot be trusted: the failure says so and names it.
TEST_F(Replacing, FailedWriteBackNamesTheDamagedFile) {
    fs::permissions(dir.path() / "books", fs::perms::owner_read | fs::perms::owner_exec);
    pdb::Status written = pdb::success();
    {
        WriteFault fault(real().c_str(), 50);
        ASSERT_TRUE(fault.armed());
        written = pdb::writeDocument(real(), textDocument(proseText(9000, 6)));
    }
    ASSERT_TRUE(failsWith(written, pdb::errDiskFull));
    EXPECT_EQ(written.error().changedFiles, std::vector<std::string>{real()});
    EXPECT_NE(written.error().description.find("The file is damaged"), std::string::npos)
        << written.error().description;
    EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
    ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument("mended"))));
    EXPECT_EQ(textOf(real()), "mended");
}

// A flush that fails, for one file or for several written together (more than one batch
// of them), puts nothing in place, leaves no temporary file and names the first file;
// once the fault is gone the same write succeeds.
TEST_F(Replacing, FailedFlushPlacesNothing) {
    for (const size_t count : {1, 2, 200}) {
        SCOPED_TRACE(count);
        std::vector<pdb::FileWrite> writes = {{real(), toBytes("new content")}};
        for (size_t i = 1; i < count; ++i)
            writes.push_back({dir.file("books/new " + std::to_string(i) + ".pdb"), toBytes("new " + std::to_string(i))});
        const Bytes before = readFile(real());
        pdb::Status written = pdb::success();
        {
            FlushFault fault(dir.file("books").c_str());
            ASSERT_TRUE(fault.armed());
            written = pdb::replaceFiles(writes);
        }
        ASSERT_TRUE(failsWith(written, pdb::errDiskFull));
        EXPECT_EQ(written.error().source, real());
        EXPECT_NE(written.error().description.find("Input/output error"), std::string::npos)
            << written.error().description;
        EXPECT_TRUE(written.error().changedFiles.empty());
        EXPECT_TRUE(readFile(real()) == before);
        EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});

        ASSERT_TRUE(succeeded(pdb::replaceFiles(writes)));
        for (const pdb::FileWrite& w : writes)
            EXPECT_TRUE(readFile(w.path) == w.content) << w.path;
        EXPECT_EQ(entriesOf(dir.path() / "books").size(), count);
        for (size_t i = 1; i < count; ++i)
            fs::remove(writes[i].path);
    }
}

// A folder that cannot be flushed after the renames takes nothing back: each file, new or
// replaced, keeps its whole new content, and the error says so and lists them.
TEST_F(Replacing, FailedFolderFlushKeepsTheWrittenFiles) {
    for (const size_t count : {1, 2}) {
        SCOPED_TRACE(count);
        std::vector<pdb::FileWrite> writes = {{real(), toBytes("new content")}};
        if (count == 2) writes.push_back({dir.file("books/new.pdb"), toBytes("new file")});
        pdb::Status written = pdb::success();
        {
            // The folder's own flush counts as one in the folder above it.
            FlushFault fault(dir.path().c_str());
            ASSERT_TRUE(fault.armed());
            written = pdb::replaceFiles(writes);
        }
        ASSERT_TRUE(failsWith(written, pdb::errDiskFull));
        EXPECT_NE(written.error().description.find("written whole"), std::string::npos)
            << written.error().description;
        std::vector<std::string> paths;
        for (const pdb::FileWrite& w : writes) {
            EXPECT_TRUE(readFile(w.path) == w.content) << w.path;
            paths.push_back(w.path);
        }
        EXPECT_EQ(written.error().changedFiles, paths);
        EXPECT_EQ(entriesOf(dir.path() / "books").size(), count);
        if (count == 2) fs::remove(writes[1].path);
    }
}

// The superuser can give a file away; the new content keeps its owner, group and mode,
// whether it is renamed into place or written in place.
TEST_F(Replacing, OwnerGroupAndModeAreKept) {
    const uid_t owner = 4321;
    const gid_t group = 4322;
    if (::chown(real().c_str(), owner, group) != 0)
        GTEST_SKIP() << "only the superuser can give a file to another owner";
    ::chmod(real().c_str(), 0640);
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked" : "one name");
        if (hardLinked)
            fs::create_hard_link(real(), link("second name.pdb"));
        ASSERT_TRUE(succeeded(pdb::writeDocument(real(), textDocument("owned"))));
        const struct stat st = statOf(real());
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(textOf(real()), "owned");
    }
}

// Two names of one file in one batch would leave one part in both places.
TEST_F(Replacing, TwoNamesOfOneFileInOneBatchAreRefused) {
    fs::create_symlink(real(), link("symbolic.pdb"));
    fs::create_hard_link(real(), link("hard.pdb"));
    fs::create_symlink("../books/not yet.pdb", link("dangling.pdb"));
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {link("symbolic.pdb"), real()},
        {real(), link("hard.pdb")},
        {link("dangling.pdb"), dir.file("books/not yet.pdb")},
        {real(), dir.file("books/../books/real.pdb")},
    };
    const Bytes before = readFile(real());
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + " and " + second);
        auto written = pdb::replaceFiles({{first, toBytes("one")}, {second, toBytes("two")}});
        EXPECT_TRUE(failsWith(written, pdb::errBadFileName));
        EXPECT_TRUE(readFile(real()) == before);
        EXPECT_EQ(entriesOf(dir.path() / "books"), std::vector<std::string>{"real.pdb"});
    }
}

}  // namespace

// A name as long as the file system allows (255 bytes), and a few bytes shorter, is
// written like any other, new or replaced, alone or with another file, and leaves no
// staged file behind.
TEST_F(Replacing, NamesUpToTheLongestAreWritten) {
    for (const size_t length : {size_t(247), size_t(248), size_t(254), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".pdb";
        const std::string path = dir.file("books/" + name);
        ASSERT_TRUE(succeeded(pdb::replaceFile(path, toBytes("new"))));
        ASSERT_TRUE(succeeded(pdb::replaceFiles({{path, toBytes("replaced")}, {real(), toBytes("other")}})));
        EXPECT_EQ(toString(readFile(path)), "replaced");
        EXPECT_EQ(entriesOf(dir.path() / "books"), (std::vector<std::string>{name, "real.pdb"}));
        fs::remove(path);
    }
}
