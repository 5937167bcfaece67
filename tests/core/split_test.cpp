// Cutting a text file into a series of documents below a maximum size.

#include <string>
#include <vector>

#include "document.h"
#include "splitter.h"
#include "test_support.h"

namespace {

using namespace coretest;

TEST(Split, SeriesLettersGoOnWithTwoLettersAfterZ) {
    const std::pair<int, std::string> cases[] = {
        {0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"},
    };
    for (const auto& [n, letters] : cases)
        EXPECT_EQ(pdb::seriesLetters(n), letters) << n;
}

TEST(Split, SeriesNamesCutTheBaseToFit31Characters) {
    const std::string base40 = "A base name of forty characters, exactly";
    ASSERT_EQ(base40.size(), 40u);
    struct Case {
        std::string base;
        int n;
        std::string expected;
    } cases[] = {
        {"Book", 0, "Book A"},
        {"Book", 27, "Book AB"},
        {base40, 0, base40.substr(0, 29) + " A"},
        {base40, 26, base40.substr(0, 28) + " AA"},
        {base40.substr(0, 29), 0, base40.substr(0, 29) + " A"},
        {base40.substr(0, 29), 26, base40.substr(0, 28) + " AA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdb::seriesName(c.base, c.n), c.expected) << c.base << ", " << c.n;
}

TEST(Split, ParsesTheMaximumSizes) {
    const std::pair<const char*, int32_t> cases[] = {
        {"5K", 5120}, {"40K", 40960}, {"90K", 92160}, {"40000", 40000}, {"", 0}, {"K", 0}, {"big", 0},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(pdb::parseMaxSize(text), size) << text;
}

// ---------------------------------------------------------------- a split and its files

struct SplitFile {
    std::string path;
    Bytes bytes;
    int reserved = 0;                   // record-list entries reserved
    std::vector<size_t> sourceBytes;    // per text record
};

class Splitting : public ::testing::Test {
protected:
    // Splits `source` from a file in the test's folder into the folder "out".
    pdb::Result<std::vector<std::string>> split(const std::string& source, const std::string& base, int32_t maxSize) {
        writeFile(sourcePath(), toBytes(source));
        fs::create_directories(outDir());
        return pdb::splitTextFile(sourcePath(), outDir(), base, maxSize);
    }

    std::string sourcePath() const { return dir.file("source.txt"); }
    std::string outDir() const { return dir.file("out"); }
    std::vector<std::string> outEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(outDir()))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Checks each file's layout and that the files read back, in order, as the source.
    std::vector<SplitFile> checkFiles(const std::vector<std::string>& paths, const std::string& source,
                                      int32_t maxSize) {
        std::vector<SplitFile> files;
        std::string joined;
        const int reserved = maxSize / 1024 + 2;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            SplitFile f{path, readFile(path), reserved, {}};
            const int count = recordCount(f.bytes);
            EXPECT_GE(count, 2) << "every file gets at least one text record";
            EXPECT_LE(count, reserved) << "more records than reserved entries";
            EXPECT_EQ(recordOffset(f.bytes, 0), 78u + 8u * uint32_t(reserved));
            for (int e = count; e < reserved; ++e)
                EXPECT_EQ(be32(f.bytes, 78 + 8 * size_t(e)), 0u) << "unused entry " << e;
            const Bytes record0 = recordAt(f.bytes, 0);
            EXPECT_EQ(be16(record0, 0), 2);
            EXPECT_EQ(be16(record0, 8), count - 1);
            std::string text;
            for (int k = 1; k < count; ++k) {
                Bytes chunk = decodeV2(recordAt(f.bytes, k));
                f.sourceBytes.push_back(chunk.size());
                text += toString(chunk);
            }
            EXPECT_EQ(be32(record0, 4), text.size());
            auto read = pdb::readDocument(path);
            EXPECT_TRUE(succeeded(read));
            if (read.ok()) {
                EXPECT_EQ(read->document.name, fs::path(path).stem().string());
                EXPECT_TRUE(read->document.text == text);
            }
            joined += text;
            files.push_back(f);
        }
        EXPECT_TRUE(joined == source) << "the files do not hold the source";
        return files;
    }

    TempDir dir;
};

TEST_F(Splitting, TenThousandBytesMakeOneFileOfThreeRecords) {
    const std::string source = proseText(10000, 1);
    auto paths = split(source, "X", 90 * 1024);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(*paths, std::vector<std::string>{(fs::path(outDir()) / "X A.pdb").string()});
    auto files = checkFiles(*paths, source, 90 * 1024);
    EXPECT_EQ(recordCount(files[0].bytes), 4);
    EXPECT_EQ(files[0].sourceBytes, (std::vector<size_t>{4096, 4096, 1808}));
    EXPECT_EQ(be32(recordAt(files[0].bytes, 0), 4), 10000u);
    EXPECT_EQ(Bytes(files[0].bytes.begin(), files[0].bytes.begin() + 32), field("X A", 32));
}

TEST_F(Splitting, ExactMultipleOfTheChunkHasNoEmptyRecord) {
    const std::string source = proseText(8192, 2);
    auto paths = split(source, "X", 90 * 1024);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(paths->size(), 1u);
    auto files = checkFiles(*paths, source, 90 * 1024);
    EXPECT_EQ(files[0].sourceBytes, (std::vector<size_t>{4096, 4096}));
}

// A record is added while the file is at most maxSize - 5000 bytes long (5240 at 10K);
// a file ends when it has passed that, has filled its reserved list, or the source ends.
TEST_F(Splitting, FilesTakeRecordsWhileAtMostMaxSizeLessFiveThousand) {
    const int32_t maxSize = 10 * 1024;
    for (const std::string& source : {proseText(60000, 3), randomText(30000, 3)}) {
        auto paths = split(source, "Ten", maxSize);
        ASSERT_TRUE(succeeded(paths));
        auto files = checkFiles(*paths, source, maxSize);
        ASSERT_GT(files.size(), 1u);
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].path);
            const Bytes& b = files[i].bytes;
            const int count = recordCount(b);
            for (int k = 2; k < count; ++k) {
                EXPECT_LE(recordOffset(b, k), 5240u) << "record " << k << " added past the threshold";
            }
            if (i + 1 < files.size()) {
                EXPECT_TRUE(b.size() > 5240 || count == files[i].reserved) << "ended early at " << b.size();
            }
        }
        fs::remove_all(outDir());
    }
}

// At 5K no record fits under the threshold; each file still takes one.
TEST_F(Splitting, SmallestMaximumStillMakesProgress) {
    const std::string source = proseText(3 * 4096 + 5, 4);
    auto paths = split(source, "Small", 5 * 1024);
    ASSERT_TRUE(succeeded(paths));
    auto files = checkFiles(*paths, source, 5 * 1024);
    ASSERT_EQ(files.size(), 4u);
    for (const SplitFile& f : files)
        EXPECT_EQ(recordCount(f.bytes), 2);
}

TEST_F(Splitting, MoreThan26FilesGetTwoLetterNamesAndNoSeparators) {
    const std::string source = proseText(30 * 4096, 5);
    auto paths = split(source, "Book", 5 * 1024);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(paths->size(), 30u);
    for (int n = 0; n < 30; ++n) {
        const fs::path p((*paths)[size_t(n)]);
        EXPECT_EQ(p.parent_path(), fs::path(outDir()));
        EXPECT_EQ(p.filename().string(), pdb::seriesName("Book", n) + ".pdb");
    }
    EXPECT_EQ(fs::path(paths->at(26)).filename().string(), "Book AA.pdb");
    EXPECT_EQ(fs::path(paths->at(29)).filename().string(), "Book AD.pdb");
    EXPECT_EQ(outEntries().size(), 30u);
    checkFiles(*paths, source, 5 * 1024);
}

TEST_F(Splitting, LongBaseNamesAreCutToFitTheHeader) {
    const std::string base = "A base name of forty characters, exactly";
    const std::string source = proseText(28 * 4096, 6);
    auto paths = split(source, base, 5 * 1024);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(paths->size(), 28u);
    for (const std::string& path : *paths) {
        const std::string stem = fs::path(path).stem().string();
        EXPECT_LE(stem.size(), 31u) << stem;
        EXPECT_EQ(readFile(path)[31], 0) << "the name field keeps its NUL";
    }
    checkFiles(*paths, source, 5 * 1024);
}

// Text that compresses very well passes the size threshold slowly: the file must end
// when its reserved list is full rather than write entries over record 0.
TEST_F(Splitting, CompressibleTextNeverOverrunsTheReservedList) {
    const std::string source(100 * 4096, 'a');
    auto paths = split(source, "Runs", 90 * 1024);
    ASSERT_TRUE(succeeded(paths));
    auto files = checkFiles(*paths, source, 90 * 1024);
    ASSERT_GT(files.size(), 1u);
    EXPECT_EQ(recordCount(files[0].bytes), files[0].reserved);
}

TEST_F(Splitting, ReplacesAnExistingFileOfTheSamePath) {
    fs::create_directories(outDir());
    writeFile(dir.file("out/X A.pdb"), Bytes(50000, 0xEE));
    const std::string source = proseText(3000, 7);
    auto paths = split(source, "X", 90 * 1024);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(paths->size(), 1u);
    checkFiles(*paths, source, 90 * 1024);
    EXPECT_LT(readFile(paths->at(0)).size(), 50000u);
}

TEST_F(Splitting, SourceWithoutBytesWritesNothing) {
    auto paths = split("", "Empty", 90 * 1024);
    ASSERT_TRUE(succeeded(paths));
    EXPECT_TRUE(paths->empty());
    EXPECT_TRUE(outEntries().empty());
}

TEST_F(Splitting, MissingSourceFailsAndCreatesNothing) {
    fs::create_directories(outDir());
    fs::create_directories(dir.file("a folder.txt"));
    for (const std::string name : {"missing.txt", "a folder.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(failsWith(pdb::splitTextFile(dir.file(name), outDir(), "X", 90 * 1024), pdb::errFileNotFound));
        EXPECT_FALSE(fs::exists(dir.file("missing.txt")));
        EXPECT_TRUE(outEntries().empty());
    }
}

TEST_F(Splitting, MissingTargetFolderFails) {
    writeFile(sourcePath(), toBytes(proseText(100, 8)));
    EXPECT_TRUE(failsWith(pdb::splitTextFile(sourcePath(), dir.file("no such folder"), "X", 90 * 1024),
                          pdb::errPathNotFound));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"source.txt"});
}

TEST_F(Splitting, BaseNamesAFileNameCannotHoldAreRefusedBeforeWriting) {
    const char* const bad[] = {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb", "a\x01" "b",
                               "a\x1f" "b"};
    for (const char* base : bad) {
        SCOPED_TRACE("byte " + std::to_string(int(base[1])));
        EXPECT_TRUE(failsWith(split(proseText(100, 9), base, 90 * 1024), pdb::errBadFileName));
        EXPECT_TRUE(outEntries().empty());
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "source.txt"}));
    }
}

}  // namespace
