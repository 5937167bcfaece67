// Cutting a text file into a series of documents below a maximum size.

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/headings.h"
#include "core/splitter.h"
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

// The file names keep the whole base name (the Load File dialog takes 30 characters);
// only the database name inside is cut to fit its field.
TEST(Split, FileNamesKeepTheWholeBaseName) {
    const std::string base30 = "Thirty characters, ending in !";
    ASSERT_EQ(base30.size(), 30u);
    const std::string base29 = base30.substr(1);
    const std::string base40 = "A base name of forty characters, exactly";
    struct Case {
        std::string base;
        int n;
        std::string expected;
    } cases[] = {
        {"Book", 0, "Book A.pdb"},
        {"Book!", 27, "Book! AB.pdb"},
        {base30, 0, base30 + " A.pdb"},
        {base30, 26, base30 + " AA.pdb"},
        {base29, 26, base29 + " AA.pdb"},
        {base40, 1, base40.substr(0, 30) + " B.pdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdb::seriesFileName(c.base, c.n), c.expected) << c.base << ", " << c.n;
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
    pdb::Result<std::vector<std::string>> split(const std::string& source, const std::string& base, int32_t maxSize,
                                                const pdb::HeadingRule* headings = nullptr) {
        writeFile(sourcePath(), toBytes(source));
        fs::create_directories(outDir());
        baseName = base;
        return pdb::splitTextFile(sourcePath(), outDir(), base, maxSize, pdb::TextEncoding::Detect, nullptr, {},
                                  headings);
    }

    // The record list reserved in each file: maxSize / 1024 + 2 entries, at most as many
    // as a file may have records.
    static int reservedEntries(int32_t maxSize) { return std::min(maxSize / 1024 + 2, 32767); }

    std::string sourcePath() const { return dir.file("source.txt"); }
    std::string outDir() const { return dir.file("out"); }
    std::vector<std::string> outEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(outDir()))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Checks each file's name and layout and that the files read back, in order, as the
    // source.
    std::vector<SplitFile> checkFiles(const std::vector<std::string>& paths, const std::string& source,
                                      int32_t maxSize) {
        std::vector<SplitFile> files;
        std::string joined;
        const int reserved = reservedEntries(maxSize);
        for (const std::string& path : paths) {
            const int n = int(files.size());
            EXPECT_EQ(path, (fs::path(outDir()) / pdb::seriesFileName(baseName, n)).string());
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
                EXPECT_EQ(read->document.name, pdb::seriesName(baseName, n));
                EXPECT_TRUE(read->document.text == text);
            }
            joined += text;
            files.push_back(f);
        }
        EXPECT_TRUE(joined == source) << "the files do not hold the source";
        return files;
    }

    TempDir dir;
    std::string baseName;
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
        EXPECT_EQ(p.filename().string(), pdb::seriesFileName("Book", n));
    }
    EXPECT_EQ(fs::path(paths->at(26)).filename().string(), "Book AA.pdb");
    EXPECT_EQ(fs::path(paths->at(29)).filename().string(), "Book AD.pdb");
    EXPECT_EQ(outEntries().size(), 30u);
    checkFiles(*paths, source, 5 * 1024);
}

// The files are named after the whole base name; only the database name inside is cut
// so that its field keeps a NUL, keeping the letters that tell the files apart.
TEST_F(Splitting, LongBaseNamesNameTheFilesWholeAndAreCutOnlyInTheHeader) {
    const std::string base30 = "Thirty characters, ending in !";
    const std::string source = proseText(28 * 4096, 6);
    for (const std::string& base : {base30, base30.substr(1)}) {
        SCOPED_TRACE(base);
        auto paths = split(source, base, 5 * 1024);
        ASSERT_TRUE(succeeded(paths));
        ASSERT_EQ(paths->size(), 28u);
        EXPECT_EQ(fs::path(paths->at(0)).filename().string(), base + " A.pdb");
        EXPECT_EQ(fs::path(paths->at(26)).filename().string(), base + " AA.pdb");
        EXPECT_EQ(fs::path(paths->at(27)).filename().string(), base + " AB.pdb");
        for (const std::string& path : *paths) {
            const Bytes bytes = readFile(path);
            EXPECT_EQ(bytes[31], 0) << "the name field keeps its NUL";
            const std::string name = toString(Bytes(bytes.begin(), std::find(bytes.begin(), bytes.begin() + 32, 0)));
            const std::string letters = fs::path(path).stem().string().substr(base.size() + 1);
            EXPECT_EQ(name, base.substr(0, 31 - 1 - letters.size()) + " " + letters);
        }
        EXPECT_EQ(outEntries().size(), 28u);
        checkFiles(*paths, source, 5 * 1024);
        fs::remove_all(outDir());
    }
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

// The approval is told every path of the series, in order, before any file is written;
// refused, nothing is written and no path answered, and a file already there stays as it was.
TEST_F(Splitting, TheApprovalSeesEveryPathFirstAndARefusalWritesNothing) {
    fs::create_directories(outDir());
    const Bytes old(5000, 0xEE);
    writeFile(dir.file("out/X B.pdb"), old);
    writeFile(sourcePath(), toBytes(proseText(3 * 4096, 7)));
    for (const bool approve : {false, true}) {
        SCOPED_TRACE(approve);
        std::vector<std::string> told;
        auto paths = pdb::splitTextFile(sourcePath(), outDir(), "X", 5 * 1024, pdb::TextEncoding::Detect, nullptr, {},
                                        nullptr, [&](const std::vector<std::string>& series) {
                                            told = series;
                                            EXPECT_EQ(outEntries(), std::vector<std::string>{"X B.pdb"});
                                            return approve;
                                        });
        ASSERT_TRUE(succeeded(paths));
        std::vector<std::string> expected;
        for (int n = 0; n < 3; ++n) expected.push_back((fs::path(outDir()) / pdb::seriesFileName("X", n)).string());
        EXPECT_EQ(told, expected);
        EXPECT_EQ(*paths, approve ? expected : std::vector<std::string>());
        EXPECT_EQ(readFile(dir.file("out/X B.pdb")) == old, !approve);
        EXPECT_EQ(outEntries().size(), approve ? 3u : 1u);
    }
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

// Such names would make files beginning with a blank, or hidden files that the file
// lists pass over.
TEST_F(Splitting, BlankAndDotBaseNamesAreRefusedBeforeWriting) {
    for (const char* base : {"", "   ", ".", "..", ".hidden"}) {
        SCOPED_TRACE(std::string("base \"") + base + "\"");
        EXPECT_TRUE(failsWith(split(proseText(100, 9), base, 90 * 1024), pdb::errBadFileName));
        EXPECT_TRUE(outEntries().empty());
    }
    EXPECT_EQ(pdb::baseNameProblem(" Leading blank"), "");
}

TEST_F(Splitting, EmptyFolderIsRefusedBeforeWriting) {
    writeFile(sourcePath(), toBytes(proseText(100, 10)));
    EXPECT_TRUE(failsWith(pdb::splitTextFile(sourcePath(), "", "X", 90 * 1024), pdb::errPathNotFound));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"source.txt"});
}

// A file holds at most 32767 records: at the largest maximum size a long text that
// compresses well fills the record list before the size, and the file ends there.
TEST_F(Splitting, FilesEndAtTheRecordCountTheFormatAllows) {
    const int32_t maxSize = pdb::parseMaxSize("2097151K");
    const size_t fullFile = 32766 * pdb::kTextChunkSize;
    // A short cycle of distinct characters: the quickest text to compress.
    const std::string cycle = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,;:-+*/";
    std::string source;
    source.reserve(fullFile + 2 * pdb::kTextChunkSize + 100 + cycle.size());
    while (source.size() < fullFile + 2 * pdb::kTextChunkSize + 100)
        source += cycle;
    source.resize(fullFile + 2 * pdb::kTextChunkSize + 100);
    auto paths = split(source, "Long", maxSize);
    ASSERT_TRUE(succeeded(paths));
    ASSERT_EQ(paths->size(), 2u);
    const size_t textStart[] = {0, fullFile, source.size()};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths->at(i));
        auto read = pdb::readDocument(paths->at(i));
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.text.size(), textStart[i + 1] - textStart[i]);
        EXPECT_TRUE(read->document.text == source.substr(textStart[i], textStart[i + 1] - textStart[i]));
    }
    std::ifstream first(paths->at(0), std::ios::binary);
    Bytes header(78);
    first.read(reinterpret_cast<char*>(header.data()), 78);
    EXPECT_EQ(recordCount(header), 32767);
    EXPECT_EQ(recordOffset(readFile(paths->at(1)), 0), 78u + 8u * 32767u);
}

// Texts with heading lines at random places, some at the very start of a record: each
// file gets the headings whose lines begin in its text, at their place there, and the
// files stay within the maximum size even when every line is a heading.
TEST_F(Splitting, EachFileGetsTheBookmarksOfItsOwnHeadings) {
    const pdb::HeadingRule& chapters = *pdb::readyHeadingRule("chapter");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const bool dense = seed % 4 == 0;
        std::string source;
        const size_t length = 20000 + random() % 60000;
        for (int n = 1; source.size() < length; ++n) {
            if (!dense && random() % 3 == 0 && source.size() < length - pdb::kTextChunkSize)
                source += proseText(pdb::kTextChunkSize - source.size() % pdb::kTextChunkSize - 1, seed) + "\n";
            source += "Chapter " + std::to_string(n) + "\n" + (dense ? "" : proseText(random() % 9000, n) + "\n");
        }
        const int32_t maxSize = (5 + int32_t(random() % 20)) * 1024;
        auto paths = split(source, "Headed", maxSize, &chapters);
        ASSERT_TRUE(succeeded(paths));
        const std::vector<pdb::Bookmark> expected = *pdb::findHeadings(source, chapters);
        std::vector<pdb::Bookmark> joined;
        size_t start = 0;
        for (const std::string& path : *paths) {
            auto read = pdb::readDocument(path);
            ASSERT_TRUE(succeeded(read));
            ASSERT_TRUE(read->warnings.empty());
            const std::string& text = read->document.text;
            EXPECT_TRUE(text == source.substr(start, text.size()));
            for (const pdb::Bookmark& b : read->document.bookmarks) {
                EXPECT_TRUE(b.position >= 0 && size_t(b.position) < text.size()) << path << " " << b.position;
                joined.push_back({b.caption, int32_t(start) + b.position});
            }
            const Bytes bytes = readFile(path);
            if (read->layout.textRecords > 1) {
                EXPECT_LE(bytes.size(), size_t(maxSize)) << path;
            }
            start += text.size();
        }
        EXPECT_EQ(start, source.size());
        EXPECT_EQ(asPairs(joined), asPairs(expected));
        fs::remove_all(outDir());
    }
}

TEST_F(Splitting, BadHeadingPatternWritesNothing) {
    const pdb::HeadingRule bad{pdb::HeadingRule::Kind::Pattern, "(Chapter"};
    EXPECT_TRUE(failsWith(split(proseText(10000, 2), "X", 90 * 1024, &bad), pdb::errBadArgument));
    EXPECT_TRUE(outEntries().empty());
}

// The progress is told after each file is made and after each is written. Stopped while
// the files are made, the cut writes nothing; stopped after n files are written, it keeps
// those, whole, writes no other and leaves no temporary file.

// The progress is told from the start: while the text file is read, while it is
// converted and while the documents are compressed, not only once they are made; the
// steps never go back and end at all of them. The file is read in pieces of 4 MiB and
// converted in reports of 1 MiB.
TEST_F(Splitting, ProgressIsToldFromTheStartAndNeverGoesBack) {
    std::string source;  // UTF-8, so that both passes of the conversion are taken
    for (int n = 0; source.size() < 6 * 1024 * 1024; ++n)
        source += "Caf\xC3\xA9 no. " + std::to_string(n) + ", cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.\n";
    writeFile(sourcePath(), toBytes(source));
    fs::create_directories(outDir());
    baseName = "Book";
    const size_t fileSize = source.size();
    std::vector<size_t> told;
    auto paths = pdb::splitTextFile(sourcePath(), outDir(), baseName, 90 * 1024, pdb::TextEncoding::Detect, nullptr,
                                    [&](size_t done, size_t all) {
        EXPECT_EQ(all, pdb::kCutStepsPerByte * fileSize);
        told.push_back(done);
        return true;
    });
    ASSERT_TRUE(succeeded(paths));
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), pdb::kCutStepsPerByte * fileSize);
    auto toldIn = [&](size_t from, size_t to) {
        return std::count_if(told.begin(), told.end(), [&](size_t t) { return t > from * fileSize && t < to * fileSize; });
    };
    EXPECT_GE(toldIn(0, 1), 1) << "while the file is read";
    EXPECT_GE(toldIn(1, 3), 10) << "while it is converted";
    EXPECT_GE(toldIn(3, 7), 10) << "while the documents are compressed";
    EXPECT_GE(toldIn(7, 9), long(paths->size()) - 1) << "while they are written";
}

// Stopped while the text file is read and converted or the documents are compressed, the
// cut writes nothing; stopped after n files are written, it keeps those, whole, writes no other and
// leaves no temporary file.
TEST_F(Splitting, StoppedSplitKeepsTheFilesWrittenSoFar) {
    const std::string source = proseText(5 * 4096, 21);  // one record per file at 5K
    writeFile(sourcePath(), toBytes(source));
    baseName = "Part";
    const size_t size = source.size();
    const struct {
        const char* when;
        size_t stopAt;  // the first step told at or past this answers "stop"
        size_t kept;
    } cases[] = {
        {"at the first step", 0, 0},
        {"once converted", size + 1, 0},
        {"while compressing", 3 * size + 1, 0},
        {"once the first file is written", 7 * size + 1, 1},
        {"once the third file is written", 7 * size + 2 * size * 3 / 5 - 1, 3},
        {"never", SIZE_MAX, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        fs::remove_all(outDir());
        fs::create_directories(outDir());
        bool stopped = false;
        auto paths = pdb::splitTextFile(sourcePath(), outDir(), baseName, 5 * 1024, pdb::TextEncoding::Detect, nullptr,
                                        [&](size_t done, size_t) {
            EXPECT_FALSE(stopped) << "told again after it answered stop";
            stopped = done >= c.stopAt;
            return !stopped;
        });
        ASSERT_TRUE(succeeded(paths));
        ASSERT_EQ(paths->size(), c.kept);
        checkFiles(*paths, source.substr(0, c.kept * 4096), 5 * 1024);
        std::vector<std::string> names = outEntries();
        std::sort(names.begin(), names.end());
        std::vector<std::string> expectedNames;
        for (size_t n = 0; n < c.kept; ++n) expectedNames.push_back(pdb::seriesFileName(baseName, int(n)));
        EXPECT_EQ(names, expectedNames) << "a later part or a temporary file on disk";
    }
}

// ---------------------------------------------------------------- a split that fails

// Parts of the series "X", each kept with its bytes before the split.
class FailingSplit : public Splitting {
protected:
    std::string part(const std::string& letters) const { return (fs::path(outDir()) / ("X " + letters + ".pdb")).string(); }

    void existing(const std::string& path, const Bytes& bytes) {
        fs::create_directories(outDir());
        writeFile(path, bytes);
        before[path] = bytes;
    }

    // Every file that existed is as it was, and no other file is there.
    void expectUnchanged() const {
        std::vector<std::string> expected;
        for (const auto& [path, bytes] : before) {
            EXPECT_TRUE(readFile(path) == bytes) << path << " changed";
            expected.push_back(fs::path(path).filename().string());
        }
        std::vector<std::string> found = outEntries();
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }

    // Splits into three parts at 5K, one record each: A and C of 'a's that compress to
    // under 1000 bytes, B of random bytes that take over 4000; no file may grow past
    // `limit` bytes meanwhile.
    pdb::Result<std::vector<std::string>> splitWithFilesUpTo(rlim_t limit) {
        writeFile(sourcePath(), toBytes(std::string(4096, 'a') + randomText(4096, 11) + std::string(4096, 'a')));
        FileSizeLimit lowered(limit);
        return pdb::splitTextFile(sourcePath(), outDir(), "X", 5 * 1024);
    }

    std::map<std::string, Bytes> before;
};

TEST_F(FailingSplit, ReadOnlyPartIsRefusedBeforeAnyFileIsWritten) {
    existing(part("A"), Bytes(100, 0xAA));
    existing(part("B"), Bytes(100, 0xBB));
    existing(part("C"), Bytes(100, 0xCC));
    fs::permissions(part("C"), fs::perms::owner_read | fs::perms::group_read);
    auto paths = split(proseText(3 * 4096, 12), "X", 5 * 1024);
    ASSERT_TRUE(failsWith(paths, pdb::errPermission));
    EXPECT_EQ(paths.error().source, part("C"));
    EXPECT_TRUE(paths.error().changedFiles.empty());
    expectUnchanged();
}

TEST_F(FailingSplit, FolderInThePlaceOfAPartIsRefusedBeforeAnyFileIsWritten) {
    existing(part("A"), Bytes(100, 0xAA));
    fs::create_directories(part("B"));
    auto paths = split(proseText(3 * 4096, 13), "X", 5 * 1024);
    ASSERT_FALSE(paths.ok());
    EXPECT_EQ(paths.error().source, part("B"));
    EXPECT_TRUE(fs::is_directory(part("B")));
    EXPECT_TRUE(readFile(part("A")) == before[part("A")]);
    EXPECT_FALSE(fs::exists(part("C")));
}

TEST_F(FailingSplit, DiskFullWhileWritingThePartsChangesNothing) {
    existing(part("A"), Bytes(100, 0xAA));
    auto paths = splitWithFilesUpTo(2500);
    ASSERT_TRUE(failsWith(paths, pdb::errDiskFull));
    EXPECT_EQ(paths.error().source, part("B"));
    EXPECT_TRUE(paths.error().changedFiles.empty());
    expectUnchanged();
}

// A part shared with another name is written in place, after the parts before it have
// been put in place; its failure puts them all back.
TEST_F(FailingSplit, FailureAfterPartsWereReplacedPutsThemBack) {
    existing(part("A"), Bytes(100, 0xAA));
    existing(part("B"), Bytes(100, 0xBB));
    fs::create_hard_link(part("B"), dir.file("other name.pdb"));
    auto paths = splitWithFilesUpTo(2500);
    ASSERT_TRUE(failsWith(paths, pdb::errDiskFull));
    EXPECT_EQ(paths.error().source, part("B"));
    EXPECT_TRUE(paths.error().changedFiles.empty());
    expectUnchanged();
    EXPECT_TRUE(readFile(dir.file("other name.pdb")) == before[part("B")]);
}

// What cannot be put back is named, in the description and in the list.
TEST_F(FailingSplit, PartsThatCannotBePutBackAreListed) {
    existing(part("A"), toBytes(randomText(4000, 14)));     // longer than the limit below
    existing(part("B"), Bytes(100, 0xBB));
    fs::create_hard_link(part("B"), dir.file("other name.pdb"));
    auto paths = splitWithFilesUpTo(2500);
    ASSERT_TRUE(failsWith(paths, pdb::errDiskFull));
    EXPECT_EQ(paths.error().changedFiles, std::vector<std::string>{part("A")});
    EXPECT_NE(paths.error().description.find(part("A")), std::string::npos) << paths.error().description;
    EXPECT_TRUE(readFile(part("B")) == before[part("B")]);
    EXPECT_FALSE(fs::exists(part("C")));
}

}  // namespace
