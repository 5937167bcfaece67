// Paths that are no regular file, and files far larger than a document can be: every
// reader refuses them from what it learns before reading, so none blocks or reads them
// whole.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalogue.h"
#include "test_support.h"

namespace {

using namespace coretest;

// 1 << 31 is 2,147,483,648 bytes, one past the largest 32-bit signed value.
constexpr off_t kTwoGigabytes = off_t(1) << 31;

// A sparse file of `size` bytes that begins with `start`.
void writeSparseFile(const std::string& path, const Bytes& start, off_t size) {
    writeFile(path, start);
    // truncate extends the file with a hole, so the reported size is 2 GiB while almost nothing is
    // stored on disk; ASSERT only leaves this helper on failure.
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// The most memory the test process has held so far, in bytes.
int64_t peakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // The code treats ru_maxrss as kilobytes, hence the factor of 1024; it is the process's
    // high-water mark, so it also covers earlier tests.
    return int64_t(usage.ru_maxrss) * 1024;
}

Bytes smallDocument() {
    pdb::Document doc;
    doc.name = "Small";
    doc.text = "A few words.";
    doc.bookmarks = {{"Start", 0}};
    auto file = pdb::buildDocumentFile(doc);
    EXPECT_TRUE(succeeded(file));
    return *file;
}

TEST(FileKind, PipesAndDevicesAreRefusedByEveryReader) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.pdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe with no writer would block a reader, and the two devices never end; each path must be
    // refused before any read, and a device missing on this system is skipped.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom")}) {
        SCOPED_TRACE(path);
        if (!fs::exists(path)) continue;
        EXPECT_TRUE(failsWith(pdb::readDocument(path), pdb::errBadFileName));
        EXPECT_TRUE(failsWith(pdb::documentBookmarks(path), pdb::errBadFileName));
        EXPECT_TRUE(failsWith(pdb::documentName(path), pdb::errBadFileName));
        EXPECT_TRUE(failsWith(pdb::readWholeFile(path), pdb::errBadFileName));
    }
    const auto refused = pdb::readDocument(fifo);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description, "'" + fifo + "' is not a regular file.");
    // The refusal leaves the folder holding only the pipe itself.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pipe.pdb"});
}

TEST(FileKind, FolderIsRefusedByEveryReader) {
    TempDir dir;
    const std::string folder = dir.file("folder.pdb");
    fs::create_directory(folder);
    // A folder gives errFileNotFound rather than errBadFileName, while documentName reports
    // success with no name.
    EXPECT_TRUE(failsWith(pdb::readDocument(folder), pdb::errFileNotFound));
    EXPECT_TRUE(failsWith(pdb::documentBookmarks(folder), pdb::errFileNotFound));
    auto name = pdb::documentName(folder);
    ASSERT_TRUE(succeeded(name));
    EXPECT_EQ(*name, std::nullopt);
}

TEST(FileKind, HugeFilesAreRefusedWithoutBeingReadWhole) {
    const struct {
        const char* what;
        Bytes start;
        int error;
    } cases[] = {
        {"a small document", smallDocument(), pdb::errOverflow},
        {"zero bytes", Bytes{}, pdb::errNoSuchRecord},
        {"a header with a short record list", [] { RawPdb p; Bytes b = p.build(); setBe16(b, 76, 500); b.resize(200); return b; }(),
         pdb::errOverflow},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("huge.pdb");
        writeSparseFile(path, c.start, kTwoGigabytes);
        EXPECT_TRUE(failsWith(pdb::readDocument(path), c.error));
        EXPECT_TRUE(failsWith(pdb::documentBookmarks(path), c.error));
        fs::remove(path);
    }
    // 512 MiB is a quarter of each file, so reading any of them whole would break this limit.
    EXPECT_LT(peakMemory(), int64_t(512) << 20);
}

TEST(FileKind, NameOfAHugeDocumentComesFromItsHeader) {
    TempDir dir;
    const std::string path = dir.file("huge.pdb");
    writeSparseFile(path, smallDocument(), kTwoGigabytes);
    auto name = pdb::documentName(path);
    ASSERT_TRUE(succeeded(name));
    // The name is read from the header alone, so the 2 GiB size does not stop it.
    EXPECT_EQ(*name, std::optional<std::string>("Small"));
    EXPECT_LT(peakMemory(), int64_t(512) << 20);
}

TEST(FileKind, DocumentWithTrailingBytesWithinARecordStillReads) {
    TempDir dir;
    const std::string path = dir.file("padded.pdb");
    Bytes file = smallDocument();
    // 100 zero bytes after the last record must not make the document unreadable.
    file.resize(file.size() + 100, 0);
    writeFile(path, file);
    EXPECT_TRUE(succeeded(pdb::readDocument(path)));
}

}  // namespace
