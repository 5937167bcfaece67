// A file written in place while another process changes its name or writes it too: the
// write goes to the file inspected, never through a name swapped in since, and holds the
// file locked so that two writers take turns.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/io/file_replace.h"
#include "WriteFault.h"
#include "test_support.h"

namespace {

using namespace coretest;

// "books/doc.pdb", hard-linked as "books/twin.pdb" so that it is written in place, and a
// file elsewhere, "elsewhere/other.pdb".
struct HardLinkedFile {
    HardLinkedFile() {
        fs::create_directories(dir.path() / "books");
        fs::create_directories(dir.path() / "elsewhere");
        writeFile(doc, toBytes("old content"));
        fs::create_hard_link(doc, twin);
        writeFile(other, toBytes("other content"));
    }
    TempDir dir;
    const std::string doc = dir.file("books/doc.pdb");
    const std::string twin = dir.file("books/twin.pdb");
    const std::string other = dir.file("elsewhere/other.pdb");
};

// What another process may do to the name "doc.pdb": swap it for a symbolic link to the
// file elsewhere, or rename a copy of that file over it.
struct Swap {
    const char* what;
    void (*apply)(const HardLinkedFile& f);
};

const Swap kSwaps[] = {
    {"swapped for a symbolic link",
     [](const HardLinkedFile& f) {
         fs::remove(f.doc);
         fs::create_symlink(f.other, f.doc);
     }},
    {"replaced by another file",
     [](const HardLinkedFile& f) {
         fs::copy_file(f.other, f.doc + ".new");
         fs::rename(f.doc + ".new", f.doc);
     }},
};

// Whether another open file description of `path` can take an exclusive lock now.
bool canLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int e = errno;
    ::close(fd);
    if (!locked && e != EWOULDBLOCK)
        throw std::runtime_error("cannot lock " + path);
    return locked;
}

// A name changed between the inspection and the opening of the file is refused: nothing
// is written, neither the file inspected nor the one that took its name.
TEST(InPlaceRace, NameChangedBeforeOpeningIsRefused) {
    for (const Swap& swap : kSwaps) {
        SCOPED_TRACE(swap.what);
        const HardLinkedFile f;
        pdb::Status written = pdb::success();
        {
            BeforeOpening swapping(f.doc, [&] { swap.apply(f); });
            written = pdb::replaceFile(f.doc, toBytes("new content"));
        }
        ASSERT_TRUE(failsWith(written, pdb::errBadFileName));
        EXPECT_NE(written.error().description.find("replaced by another file"), std::string::npos)
            << written.error().description;
        EXPECT_EQ(toString(readFile(f.twin)), "old content");
        EXPECT_EQ(toString(readFile(f.doc)), "other content");
        EXPECT_EQ(toString(readFile(f.other)), "other content");
    }
}

// A name changed once the file is open changes nothing: the new content goes to the file
// inspected, which its other name still shows.
TEST(InPlaceRace, NameChangedAfterOpeningLeavesTheNewFileAlone) {
    for (const Swap& swap : kSwaps) {
        SCOPED_TRACE(swap.what);
        const HardLinkedFile f;
        const pdb::Status written = pdb::replaceFiles({{f.doc, toBytes("new content")}}, [&](size_t) {
            swap.apply(f);
            return true;
        });
        ASSERT_TRUE(succeeded(written));
        EXPECT_EQ(toString(readFile(f.twin)), "new content");
        EXPECT_EQ(toString(readFile(f.doc)), "other content");
        EXPECT_EQ(toString(readFile(f.other)), "other content");
    }
}

// Every file written in place is locked from the reading of its old content until the
// call returns, in whatever order the files are given.
TEST(InPlaceRace, FilesWrittenInPlaceAreLockedUntilWritten) {
    const HardLinkedFile f;
    const std::string second = f.dir.file("elsewhere/second.pdb");
    writeFile(second, toBytes("second"));
    fs::create_hard_link(second, f.dir.file("elsewhere/second twin.pdb"));
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "second first" : "doc first");
        std::vector<pdb::FileWrite> writes = {{f.doc, toBytes("new doc")}, {second, toBytes("new second")},
                                              {f.other, toBytes("new other")}};
        if (reversed)
            std::swap(writes[0], writes[1]);
        std::vector<bool> lockable;
        ASSERT_TRUE(succeeded(pdb::replaceFiles(writes, [&](size_t) {
            lockable = {canLock(f.twin), canLock(f.dir.file("elsewhere/second twin.pdb"))};
            return true;
        })));
        EXPECT_EQ(lockable, (std::vector<bool>{false, false}));
        EXPECT_TRUE(canLock(f.twin));
        EXPECT_TRUE(canLock(second));
        EXPECT_EQ(toString(readFile(f.twin)), "new doc");
    }
}

}  // namespace
