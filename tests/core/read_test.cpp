// Reading documents: files of other writers, link and bookmark records, and files that
// are broken in every way the walk can meet.

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/recbuild.h"
#include "core/text_records.h"
#include "test_support.h"

namespace {

using namespace coretest;

// ---------------------------------------------------------------- files of other writers

struct FixtureCase {
    const char* file;
    const char* text;
    const char* name;
    int compression;
    std::vector<std::pair<std::string, int32_t>> bookmarks;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class PeerFiles : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(PeerFiles, ReadBackTheirTextByteForByte) {
    const FixtureCase& c = GetParam();
    auto read = pdb::readDocument(fixturePath(c.file));
    ASSERT_TRUE(succeeded(read));
    const pdb::Document& doc = read->document;
    Bytes expected = readFile(fixturePath(c.text));
    ASSERT_EQ(doc.text.size(), expected.size());
    EXPECT_TRUE(toBytes(doc.text) == expected) << "the text differs";
    EXPECT_EQ(doc.name, c.name);
    EXPECT_EQ(read->layout.compression, c.compression);
    EXPECT_EQ(asPairs(doc.bookmarks), c.bookmarks);
    EXPECT_TRUE(doc.links.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Read, PeerFiles,
    ::testing::Values(
        FixtureCase{"txt2pdbdoc-v2.pdb", "sample.txt", "Sample TextTool", 2, {}},
        FixtureCase{"txt2pdbdoc-v1.pdb", "sample.txt", "Sample TextTool Plain", 1, {}},
        FixtureCase{"calibre-v2.pdb", "sample.txt", "Sample Calibre", 2, {}},
        FixtureCase{"calibre-8192.pdb", "sample-8192.txt", "Sample 8192", 2, {}},   // empty last record
        FixtureCase{"peer-bookmarks-v2.pdb", "sample.txt", "Sample Bookmarks", 2,
                    {{"Start", 0}, {"Second line", 58}, {"Near the end", 9990}, {"Sixteen chars!!!", 4096}}},
        FixtureCase{"peer-plain-v1.pdb", "sample.txt", "Sample Plain", 1, {{"Start", 0}, {"Middle", 5000}}}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        std::string name;
        for (const char* p = info.param.file; *p && *p != '.'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// ---------------------------------------------------------------- text records

struct ReadFile {
    TempDir dir;
    std::string path = dir.file("doc.pdb");
    explicit ReadFile(const Bytes& bytes) { writeFile(path, bytes); }
    pdb::Result<pdb::ReadDocument> read() const { return pdb::readDocument(path); }
};

TEST(Read, DecodesEveryCompressionVersion) {
    const std::string text = proseText(9000, 3);
    for (int version : {1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        ReadFile f(RawPdb::withText(text, version).build());
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_TRUE(read->document.text == text);
    }
}

TEST(Read, EmptyTextRecordsAddNothing) {
    const std::string text = proseText(5000, 4);
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        RawPdb pdb = RawPdb::withText(text, version);
        pdb.textRecords.insert(pdb.textRecords.begin() + 1, Bytes{});
        pdb.textRecords.push_back(Bytes{});
        ReadFile f(pdb.build());
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_TRUE(read->document.text == text);
    }
}

// The text compressed into records of `sizes` bytes of text in turn, as writers other
// than the usual 4096-byte ones cut it.
RawPdb withRecordSizes(const std::string& text, const std::vector<size_t>& sizes) {
    RawPdb pdb;
    pdb.textLength = uint32_t(text.size());
    pdb.textRecords = compressedRecords(text, sizes);
    return pdb;
}

// Records shorter and longer than a chunk, mixed, and empty, of prose and of bytes that
// do not compress: the text comes back whole however the records are shared out to be
// decoded, and measuring gives its length.
TEST(Read, RecordsOfAnySizeDecodeWhole) {
    const std::string prose = proseText(400000, 5), random = randomText(400000, 5);
    const std::vector<std::pair<const std::string*, std::vector<size_t>>> cases = {
        {&prose, {4096}}, {&prose, {1000}},      {&prose, {6000}},
        {&prose, {6000, 2000}}, {&prose, {100, 6000, 4096, 1}}, {&random, {3000}}};
    for (const auto& [textOf, sizes] : cases) {
        const std::string& text = *textOf;
        SCOPED_TRACE(::testing::PrintToString(sizes));
        RawPdb pdb = withRecordSizes(text, sizes);
        pdb.textRecords.insert(pdb.textRecords.begin() + 40, Bytes{});
        ReadFile f(pdb.build());
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_TRUE(read->document.text == text);
        auto measured = pdb::readDocument(f.path, pdb::TextReading::Measure);
        ASSERT_TRUE(succeeded(measured));
        EXPECT_EQ(measured->textLength, text.size());
    }
}

// The records of a file shared out among any number of threads decode to the same text,
// with progress told in order and ending at all of them.
TEST(Read, DecodingIsTheSameOnAnyNumberOfThreads) {
    const std::string text = proseText(300000, 7);
    for (const std::vector<size_t>& sizes : std::vector<std::vector<size_t>>{{4096}, {6000, 2000}, {3000, 5000}}) {
        const RawPdb pdb = withRecordSizes(text, sizes);
        std::vector<pdb::RecordBytes> records;
        for (const Bytes& r : pdb.textRecords) records.push_back({r.data(), r.size()});
        for (const size_t threads : {1, 2, 3, 7, 16, 1000}) {
            SCOPED_TRACE(::testing::PrintToString(sizes) + " on " + std::to_string(threads) + " threads");
            std::string decoded = "left over";
            std::vector<size_t> told;
            const pdb::DecodedRecords result = pdb::decodeRecords(
                records, &pdb::uncompressV2, &decoded, [&](size_t done, size_t all) {
                    EXPECT_EQ(all, records.size());
                    told.push_back(done);
                }, threads);
            EXPECT_EQ(result.failedRecord, -1);
            EXPECT_EQ(result.length, text.size());
            EXPECT_TRUE(decoded == text);
            ASSERT_FALSE(told.empty());
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
            EXPECT_EQ(told.back(), records.size());
        }
    }
}

// Of several corrupt records anywhere in a long text, the first one is named, also where
// records longer than a chunk make the text be decoded again.
TEST(Read, FirstCorruptRecordIsNamed) {
    const std::string text = proseText(400000, 6);
    const Bytes before = {0x80, 0x09};  // a back-reference before the start of the record
    const std::vector<std::vector<size_t>> corruptions = {{60}, {20, 60}, {0}, {66}};
    for (const size_t chunk : {size_t(4096), size_t(6000)}) {
        for (const std::vector<size_t>& corrupt : corruptions) {
            SCOPED_TRACE(::testing::PrintToString(corrupt) + " in records of " + std::to_string(chunk));
            RawPdb pdb = withRecordSizes(text, {chunk});
            for (size_t k : corrupt) pdb.textRecords[k] = before;
            ReadFile f(pdb.build());
            for (pdb::TextReading reading : {pdb::TextReading::Decode, pdb::TextReading::Measure}) {
                auto read = pdb::readDocument(f.path, reading);
                ASSERT_FALSE(succeeded(read));
                EXPECT_EQ(read.error().number, pdb::errCorruptRecord);
                const std::string named = "Text record " + std::to_string(corrupt[0] + 1) + " is corrupt";
                EXPECT_NE(read.error().description.find(named), std::string::npos) << read.error().description;
            }
        }
    }
}

// With no text records every record after record 0 is a bookmark or a link.
TEST(Read, ZeroTextRecordsLeavesOnlyBookmarksAndLinks) {
    RawPdb pdb;
    pdb.otherRecords = {bookmarkRecord("Mark", 7), linkRecord(0, 0, 3, "Target")};
    ReadFile f(pdb.build());
    auto read = f.read();
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->document.text, "");
    EXPECT_EQ(asPairs(read->document.bookmarks), (std::vector<std::pair<std::string, int32_t>>{{"Mark", 7}}));
}

// ---------------------------------------------------------------- bookmark and link records

TEST(Read, TellsLinksFromBookmarksByTheirMarker) {
    struct Case {
        Bytes marker;
        bool link;
    } cases[] = {
        {field("Quillet Link", 16), true},
        {field("QUILLET LINK", 16), true},
        {field("quillet link", 16), true},
        {field("  Quillet Link  ", 16), true},          // fills the field, no NUL
        {field(" qUILLET lINK", 16, ' '), true},        // blanks instead of NULs
        {toBytes(std::string("Quillet Link\0xyz", 16)), true},
        {field("Quillet  Link", 16), false},
        {field("Quillet Links", 16), false},
        {field("Quillet Lin", 16), false},
        {field("\tQuillet Link", 16), false},           // only blanks are trimmed
        {field("", 16), false},
    };
    const std::string text = proseText(200, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.marker));
        RawPdb pdb = RawPdb::withText(text);
        pdb.otherRecords = {linkRecordRaw(10, 5, 42, field("Other", 32), c.marker)};
        ReadFile f(pdb.build());
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.links.size(), c.link ? 1u : 0u);
        EXPECT_EQ(read->document.bookmarks.size(), c.link ? 0u : 1u);
        if (c.link) {
            EXPECT_EQ(asTuples(read->document.links)[0], std::make_tuple(10, 5, 42, std::string("Other")));
        }
    }
}

// A link is kept while it ends within the text, the last character included.
TEST(Read, KeepsLinksThatEndWithinTheText) {
    struct Case {
        uint32_t offset, length;
        bool kept;
    } cases[] = {
        {0, 100, true},  {99, 1, true},       {90, 10, true},     {0, 1, true},
        {91, 10, false}, {100, 1, false},     {0, 101, false},
        {0x7FFFFFFF, 1, false}, {1, 0x7FFFFFFF, false}, {0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    const std::string text = proseText(100, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        RawPdb pdb = RawPdb::withText(text);
        pdb.otherRecords = {linkRecord(c.offset, c.length, 0, "T")};
        ReadFile f(pdb.build());
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.links.size(), c.kept ? 1u : 0u);
    }
}

TEST(Read, KeepsRecordsInFileOrderAndBookmarksPastTheEnd) {
    RawPdb pdb = RawPdb::withText(proseText(300, 7));
    pdb.otherRecords = {
        linkRecord(200, 5, 1, "Zeta"),   bookmarkRecord("Later", 250), bookmarkRecord("  Pad  ", 9),
        linkRecord(3, 4, 2, "Alpha"),    bookmarkRecord("Beyond the end", 99999),
    };
    ReadFile f(pdb.build());
    auto read = f.read();
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(asPairs(read->document.bookmarks),
              (std::vector<std::pair<std::string, int32_t>>{{"Later", 250}, {"  Pad  ", 9}, {"Beyond the end", 99999}}));
    EXPECT_EQ(asTuples(read->document.links),
              (std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>>{{200, 5, 1, "Zeta"}, {3, 4, 2, "Alpha"}}));
}

// A record shorter than its kind is read past its end as zeros only where that loses
// nothing: a link whose target name ends inside the record. Every other one is left out.
// Each comes with a warning; the records before it read as they are.
TEST(Read, RecordsCutShortAreLeftOutWithAWarning) {
    struct Case {
        const char* what;
        Bytes record;
        size_t keep;            // bytes of the record left in the file
        size_t bookmarks, links;
        bool dropped;
    } cases[] = {
        {"bookmark without its position's last bytes", bookmarkRecord("Cut", 0x01020304), 18, 0, 0, true},
        {"bookmark without its position", bookmarkRecord("Cut", 7), 16, 0, 0, true},
        {"bookmark inside its caption", bookmarkRecord("Caption", 7), 5, 0, 0, true},
        {"record of no bytes", bookmarkRecord("Gone", 7), 0, 0, 0, true},
        {"link without its numbers", linkRecord(5, 6, 7, "Gone"), 16, 0, 0, true},
        {"link without its target position", linkRecord(5, 6, 7, "Gone"), 26, 0, 0, true},
        {"link without its target name", linkRecord(5, 6, 7, "Gone"), 28, 0, 0, true},
        {"link inside its target name", linkRecord(5, 6, 7, "Gone"), 30, 0, 0, true},
        {"link just before the name's NUL", linkRecord(5, 6, 7, "Gone"), 32, 0, 0, true},
        {"link after the name's NUL", linkRecord(5, 6, 7, "Gone"), 33, 0, 1, false},
        {"link one byte short", linkRecord(5, 6, 7, "Gone"), 59, 0, 1, false},
        {"link with a full-width name one byte short", linkRecord(5, 6, 7, std::string(32, 'N')), 59, 0, 0, true},
    };
    const std::string text = proseText(300, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPdb pdb = RawPdb::withText(text);
        pdb.otherRecords = {bookmarkRecord("Whole", 3), c.record};
        Bytes file = pdb.build();
        file.resize(file.size() - c.record.size() + c.keep);
        ReadFile f(file);
        auto read = f.read();
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.text, text);
        const size_t cutIndex = 1 + pdb.textRecords.size() + 1;
        ASSERT_EQ(read->warnings.size(), 1u);
        EXPECT_EQ(read->warnings[0].record, cutIndex);
        EXPECT_EQ(read->warnings[0].dropped, c.dropped);
        EXPECT_NE(read->warnings[0].description.find("record " + std::to_string(cutIndex) + " "), std::string::npos)
            << read->warnings[0].description;
        EXPECT_EQ(read->document.bookmarks.size(), 1 + c.bookmarks);
        EXPECT_EQ(read->document.bookmarks[0].caption, "Whole");
        ASSERT_EQ(read->document.links.size(), c.links);
        if (c.links) {
            EXPECT_EQ(asTuples(read->document.links)[0], std::make_tuple(5, 6, 7, std::string("Gone")));
        }
    }
}

// A record followed too closely by the next one is as short as one cut by the end of the
// file: its value would come from the next record's bytes.
TEST(Read, RecordShorterThanItsKindInsideTheFileIsLeftOut) {
    RawPdb pdb = RawPdb::withText(proseText(300, 8));
    Bytes shortBookmark = bookmarkRecord("Short", 9);
    shortBookmark.resize(12);
    pdb.otherRecords = {shortBookmark, linkRecord(1, 2, 3, "Next")};
    ReadFile f(pdb.build());
    auto read = f.read();
    ASSERT_TRUE(succeeded(read));
    EXPECT_TRUE(read->document.bookmarks.empty());
    EXPECT_EQ(read->document.links.size(), 1u);
    ASSERT_EQ(read->warnings.size(), 1u);
    EXPECT_TRUE(read->warnings[0].dropped);
}

// A document of the writer with three bookmarks and two links, cut at every length: a cut
// before the last record's start fails; any other cut reads with a warning for each
// record cut short, and every mark it keeps is one of the document's own.
TEST(Read, TruncationSweepNeverMakesAMarkOfMissingBytes) {
    const pdb::Document doc{"Sweep", proseText(500, 4),
                            {{"One", 10}, {"Two", 200}, {"Three", 499}},
                            {{0, 5, 1, "Elsewhere"}, {300, 20, 2, "Sweep"}}};
    const Bytes whole = *pdb::buildDocumentFile(doc);
    const size_t lastStart = recordOffset(whole, recordCount(whole) - 1);
    TempDir dir;
    const std::string path = dir.file("cut.pdb");
    for (size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        writeFile(path, Bytes(whole.begin(), whole.begin() + long(size)));
        auto read = pdb::readDocument(path);
        if (size < lastStart) {
            ASSERT_FALSE(read.ok());
            continue;
        }
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.text, doc.text);
        EXPECT_EQ(read->warnings.empty(), size == whole.size());
        const auto bookmarks = asPairs(doc.bookmarks);
        for (const auto& b : asPairs(read->document.bookmarks))
            EXPECT_NE(std::find(bookmarks.begin(), bookmarks.end(), b), bookmarks.end()) << b.first;
        const auto links = asTuples(doc.links);
        for (const auto& l : asTuples(read->document.links))
            EXPECT_NE(std::find(links.begin(), links.end(), l), links.end()) << std::get<3>(l);
        const size_t dropped = size_t(std::count_if(read->warnings.begin(), read->warnings.end(),
                                                    [](const pdb::ReadWarning& w) { return w.dropped; }));
        EXPECT_EQ(read->document.bookmarks.size() + read->document.links.size() + dropped, 5u);
    }
}

// ---------------------------------------------------------------- paths that name no file

TEST(Read, PathThatNamesNoFileFailsAndCreatesNothing) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    for (const std::string name : {"missing.pdb", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(failsWith(pdb::readDocument(dir.file(name)), pdb::errFileNotFound));
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});
}

// ---------------------------------------------------------------- broken files

// A good file to break: three compressed text records, a gap of 8 zero bytes (as if one
// more entry had been reserved), a bookmark and a link. Six records.
RawPdb baseRaw() {
    RawPdb pdb = RawPdb::withText(proseText(9000, 9));
    pdb.gap = 8;
    pdb.otherRecords = {bookmarkRecord("Mark", 10), linkRecord(1, 2, 3, "Target")};
    return pdb;
}

Bytes base() { return baseRaw().build(); }

constexpr size_t kEntry = 78;   // record list entry 0

struct BrokenCase {
    const char* name;
    std::function<Bytes()> make;
    int expected;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases{
        {"empty file", [] { return Bytes{}; }, pdb::errPastEnd},
        {"cut inside the header", [] { return cut(base(), 40); }, pdb::errPastEnd},
        {"cut one byte short of the header", [] { return cut(base(), 77); }, pdb::errPastEnd},
        {"header without its record list", [] { return cut(base(), 78); }, pdb::errPastEnd},
        {"cut inside the record list", [] { return cut(base(), kEntry + 6 * 8 - 3); }, pdb::errPastEnd},
        {"cut inside record 0", [] { Bytes b = base(); return cut(b, recordOffset(b, 0) + 8); }, pdb::errPastEnd},
        {"cut inside a text record", [] { Bytes b = base(); return cut(b, recordOffset(b, 2) + 10); }, pdb::errPastEnd},
        {"record count beyond the end of the file", [] { Bytes b = base(); setBe16(b, 76, 0x7FFF); return b; },
         pdb::errPastEnd},
        {"record count one more than the list", [] { Bytes b = base(); setBe16(b, 76, 7); return b; },
         pdb::errOverflow},   // the extra entry reads the zero gap: offset 0, out of order
        {"record count with the top bit set", [] { Bytes b = base(); setBe16(b, 76, 0x8006); return b; },
         pdb::errOverflow},
        {"record offset with the top bit set",
         [] { Bytes b = base(); setBe32(b, kEntry + 3 * 8, recordOffset(b, 3) | 0x80000000u); return b; },
         pdb::errOverflow},
        {"record offset past the end",
         [] { Bytes b = base(); setBe32(b, kEntry + 5 * 8, uint32_t(b.size() + 10)); return b; }, pdb::errPastEnd},
        {"offsets out of order",
         [] {
             Bytes b = base();
             uint32_t one = recordOffset(b, 1), two = recordOffset(b, 2);
             setBe32(b, kEntry + 8, two);
             setBe32(b, kEntry + 16, one);
             return b;
         },
         pdb::errOverflow},
        {"last record longer than 32767 bytes",
         [] { Bytes b = base(); b.resize(b.size() + 33000, 0); return b; }, pdb::errOverflow},
        {"text record longer than 32767 bytes",
         [] { RawPdb p = baseRaw(); p.textRecords[1].resize(40000, 'a'); return p.build(); }, pdb::errOverflow},
        {"text record count larger than the records",
         [] { RawPdb p = baseRaw(); p.textRecordCount = 6; return p.build(); }, pdb::errNoSuchRecord},
        {"no record 0", [] { Bytes b = cut(base(), 78); setBe16(b, 76, 0); return b; }, pdb::errNoSuchRecord},
        {"compression version 0", [] { RawPdb p = baseRaw(); p.compression = 0; return p.build(); },
         pdb::errUnsupportedCompression},
        {"compression version 5", [] { RawPdb p = baseRaw(); p.compression = 5; return p.build(); },
         pdb::errUnsupportedCompression},
        {"compression version 0x0102", [] { RawPdb p = baseRaw(); p.compression = 0x0102; return p.build(); },
         pdb::errUnsupportedCompression},
        {"back-reference before the record's start",
         [] { RawPdb p = baseRaw(); p.textRecords[1][0] = 0x80; p.textRecords[1][1] = 0x08; return p.build(); },
         pdb::errCorruptRecord},
        {"escape past the record's end",
         [] { RawPdb p = baseRaw(); p.textRecords[2] = {'a', 0x03, 'b'}; return p.build(); }, pdb::errCorruptRecord},
        {"record that decodes past 6001 bytes",
         [] {
             RawPdb p = baseRaw();
             p.textRecords[1] = {'a'};
             for (int i = 0; i < 700; ++i)
                 p.textRecords[1].insert(p.textRecords[1].end(), {0x80, 0x0F});
             return p.build();
         },
         pdb::errCorruptRecord},
    };
    return cases;
}

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFiles, FailWithTheirNumber) {
    ReadFile f(GetParam().make());
    EXPECT_TRUE(failsWith(f.read(), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Read, BrokenFiles, ::testing::ValuesIn(brokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Read, BaseOfTheBrokenFilesIsGood) {
    ReadFile f(base());
    auto read = f.read();
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->document.text, proseText(9000, 9));
    EXPECT_EQ(read->document.bookmarks.size(), 1u);
    EXPECT_EQ(read->document.links.size(), 1u);
}

bool knownFailure(int number) {
    for (int known : {pdb::errOverflow, pdb::errNoSuchRecord, pdb::errPastEnd, pdb::errCorruptRecord,
                      pdb::errUnsupportedCompression})
        if (number == known)
            return true;
    return false;
}

// Cuts of a good file (every byte of the header, the record list and record 0, around
// every record's start, and a stride through the text) either read (only a cut inside
// the last record can) or fail with a number the reporter knows and a description.
TEST(Read, EveryTruncationFailsCleanly) {
    const Bytes good = base();
    std::set<size_t> sizes;
    for (size_t size = 0; size <= recordOffset(good, 1) + 1; ++size)
        sizes.insert(size);
    for (int r = 1; r < recordCount(good); ++r) {
        const size_t start = recordOffset(good, r);
        sizes.insert({start - 1, start, start + 1});
    }
    for (size_t size = 0; size < good.size(); size += 97)
        sizes.insert(size);
    for (size_t size = recordOffset(good, 5); size < good.size(); ++size)
        sizes.insert(size);
    TempDir dir;
    const std::string path = dir.file("cut.pdb");
    for (size_t size : sizes) {
        writeFile(path, Bytes(good.begin(), good.begin() + long(size)));
        auto read = pdb::readDocument(path);
        if (read.ok()) {
            ASSERT_GE(size, recordOffset(good, 5)) << "a cut at " << size << " read as good";
            continue;
        }
        ASSERT_TRUE(knownFailure(read.error().number)) << "cut at " << size << ": " << read.error().number;
        ASSERT_FALSE(read.error().description.empty()) << "cut at " << size;
    }
}

// Seeded damage to the header, the record list and record 0 never crashes the reader.
TEST(Read, DamagedStructureFailsCleanly) {
    const Bytes good = base();
    const size_t structure = recordOffset(good, 1);
    TempDir dir;
    const std::string path = dir.file("damaged.pdb");
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        Bytes b = good;
        for (int n = 1 + int(rng() % 4); n > 0; --n)
            b[rng() % structure] = uint8_t(rng());
        writeFile(path, b);
        auto read = pdb::readDocument(path);
        if (!read.ok()) {
            ASSERT_TRUE(knownFailure(read.error().number)) << "seed " << seed << ": " << read.error().number;
            ASSERT_FALSE(read.error().description.empty()) << "seed " << seed;
        }
    }
}

}  // namespace
