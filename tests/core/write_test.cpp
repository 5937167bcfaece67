// Writing documents: the bytes laid down, the fields cut to their widths, the round
// trip through the reader, and replacing a file without ever losing the old one.

#include <climits>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "core/document.h"
#include "test_support.h"

namespace {

using namespace coretest;

constexpr uint32_t kPalmEpochTo1970 = 2082844800;   // seconds from 1904 to 1970

// Builds a document with a name and text only, no bookmarks or links.
pdb::Document textDocument(const std::string& text, const std::string& name = "Doc") {
    pdb::Document doc;
    doc.name = name;
    doc.text = text;
    return doc;
}

// Throws instead of returning an error, so a test can take the bytes directly; the exception
// carries the build error's description.
Bytes built(const pdb::Document& doc) {
    auto file = pdb::buildDocumentFile(doc);
    if (!file.ok())
        throw std::runtime_error("buildDocumentFile failed: " + file.error().description);
    return *file;
}

// ---------------------------------------------------------------- layout

// Text records: length / 4096 + 1 of them, a multiple of 4096 ending with an empty one;
// the record list, then 101 zero bytes, then record 0; the last record ends the file.
TEST(Write, LaysOutTextRecordsAfterTheGap) {
    for (size_t length : {0, 1, 4095, 4096, 4097, 8192, 12289}) {
        SCOPED_TRACE(length);
        const std::string text = proseText(length, uint32_t(length));
        const Bytes file = built(textDocument(text));
        // An exact multiple of 4096 still gets one more, empty record: 4095 gives 1 text record,
        // 4096 gives 2 and 12289 gives 4. Record 0 adds one to the count.
        const int textRecords = int(length / 4096 + 1);
        const int count = textRecords + 1;
        ASSERT_EQ(recordCount(file), count);

        // The 78-byte header is followed by 8 bytes per record entry. For 4097 characters, 3
        // records end the list at 78 + 24 = 102, and record 0 starts 101 bytes later, at 203.
        const size_t listEnd = 78 + 8 * size_t(count);
        ASSERT_EQ(recordOffset(file, 0), listEnd + 101);
        EXPECT_EQ(Bytes(file.begin() + long(listEnd), file.begin() + long(listEnd + 101)), Bytes(101, 0));

        const Bytes record0 = recordAt(file, 0);
        ASSERT_EQ(record0.size(), 16u);
        EXPECT_EQ(be16(record0, 0), 2);             // compression
        EXPECT_EQ(be16(record0, 2), 0);
        EXPECT_EQ(be32(record0, 4), length);        // text length
        EXPECT_EQ(be16(record0, 8), textRecords);
        EXPECT_EQ(be16(record0, 10), 4096);         // record size
        EXPECT_EQ(be32(record0, 12), 0u);           // reading position

        // Offsets must rise from record to record, and each text record must decode to its
        // 4096-character slice. For the final record of an exact multiple, the slice starts at the
        // text's end and is empty.
        for (int k = 1; k <= textRecords; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(recordOffset(file, k - 1), recordOffset(file, k));
            EXPECT_EQ(toString(decodeV2(recordAt(file, k))), text.substr(size_t(k - 1) * 4096, 4096));
        }
    }
}

// 5000 characters need two text records, so after record 0 the bookmarks take records 3 and 4 and
// the links take 5 and 6.
TEST(Write, BookmarksThenLinksInListOrderAfterTheText) {
    pdb::Document doc = textDocument(proseText(5000, 2));
    doc.bookmarks = {{"Second", 200}, {"First", 100}};
    doc.links = {{10, 4, 77, "Target"}, {0, 2, 5, "Other"}};
    const Bytes file = built(doc);
    // Bookmarks keep their list order, not position order: "Second" at 200 stays before "First" at
    // 100.
    ASSERT_EQ(recordCount(file), 7);
    EXPECT_EQ(recordAt(file, 3), bookmarkRecord("Second", 200));
    EXPECT_EQ(recordAt(file, 4), bookmarkRecord("First", 100));
    EXPECT_EQ(recordAt(file, 5), linkRecord(10, 4, 77, "Target"));
    EXPECT_EQ(recordAt(file, 6), linkRecord(0, 2, 5, "Other"));
    // the marker: "Quillet Link" and four NULs
    EXPECT_EQ(Bytes(file.begin() + recordOffset(file, 5), file.begin() + recordOffset(file, 5) + 16),
              concat({toBytes("Quillet Link"), Bytes(4, 0)}));
}

// What a Palm reader looks at: type and creator, dates in the Palm epoch, record
// attributes, and unique IDs that are distinct, nonzero and below the seed.
TEST(Write, HeaderHoldsWhatPalmReadersExpect) {
    pdb::Document doc = textDocument(proseText(9000, 3), "Header Test");
    doc.bookmarks = {{"B", 1}};
    doc.links = {{1, 1, 1, "L"}};
    // The creation and modification times must fall between clock readings taken just before and
    // after the build, shifted to the Palm epoch. Two seconds of slack on each side allow for the
    // clock ticking during the build.
    const uint32_t before = uint32_t(std::time(nullptr)) + kPalmEpochTo1970;
    const Bytes file = built(doc);
    const uint32_t after = uint32_t(std::time(nullptr)) + kPalmEpochTo1970;

    EXPECT_EQ(field("Header Test", 32), Bytes(file.begin(), file.begin() + 32));
    EXPECT_EQ(be16(file, 32), 0);                      // attributes
    EXPECT_EQ(be16(file, 34), 0);                      // version
    // Offsets 36 and 40 hold the two dates as 32-bit counts.
    for (size_t at : {36, 40}) {                       // creation, modification
        EXPECT_GE(be32(file, at), before - 2) << at;
        EXPECT_LE(be32(file, at), after + 2) << at;
    }
    EXPECT_EQ(toString(Bytes(file.begin() + 60, file.begin() + 64)), "TEXt");
    EXPECT_EQ(toString(Bytes(file.begin() + 64, file.begin() + 68)), "REAd");

    std::set<uint32_t> ids;
    for (int i = 0; i < recordCount(file); ++i) {
        // Every record, record 0 included, must carry attributes 0x40 and a nonzero unique ID.
        // Collecting the IDs in a set shows that no two are the same.
        EXPECT_EQ(recordAttributes(file, i), 0x40) << i;
        EXPECT_NE(recordUniqueId(file, i), 0u) << i;
        ids.insert(recordUniqueId(file, i));
    }
    EXPECT_EQ(ids.size(), size_t(recordCount(file)));
    // The set's last element is the highest ID in use, and the seed at offset 68 must exceed it.
    EXPECT_GT(be32(file, 68), *ids.rbegin()) << "the unique ID seed must lie past the IDs in use";
}

// ---------------------------------------------------------------- fields at their widths

// The database name keeps a NUL in its field: 31 characters at most. Captions and link
// targets may fill their fields.
TEST(Write, CutsNamesCaptionsAndTargetsToTheirFields) {
    // Forty distinct characters, so a cut shows exactly where the field ended.
    const std::string chars40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        size_t length;
        // The name keeps at most 31 characters, the caption 16 and the target 32. So 17 characters
        // keep 17, 16 and 17, and 40 keep 31, 16 and 32.
        size_t nameKept, captionKept, targetKept;
    } cases[] = {
        {0, 0, 0, 0}, {15, 15, 15, 15}, {16, 16, 16, 16}, {17, 17, 16, 17},
        {31, 31, 16, 31}, {32, 31, 16, 32}, {40, 31, 16, 32},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string s = chars40.substr(0, c.length);
        pdb::Document doc = textDocument("some text", s);
        doc.bookmarks = {{s, 1}};
        doc.links = {{0, 4, 0, s}};
        const Bytes file = built(doc);
        // Byte 31 is the last of the 32-byte name field and must stay NUL even when the name is
        // longer.
        EXPECT_EQ(file[31], 0) << "the name field keeps its NUL";
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), field(s.substr(0, c.nameKept), 32));
        // The expected records come from the helpers given the same uncut string. The read-back
        // below shows how much of each field remains.
        EXPECT_EQ(recordAt(file, 2), bookmarkRecord(s, 1));
        EXPECT_EQ(recordAt(file, 3), linkRecord(0, 4, 0, s));

        const std::string path = dir.file("cut.pdb");
        ASSERT_TRUE(succeeded(pdb::writeDocument(path, doc)));
        auto read = pdb::readDocument(path);
        ASSERT_TRUE(succeeded(read));
        // Read back, each field yields the kept prefix of the string and nothing more.
        EXPECT_EQ(read->document.name, s.substr(0, c.nameKept));
        EXPECT_EQ(read->document.bookmarks.at(0).caption, s.substr(0, c.captionKept));
        EXPECT_EQ(read->document.links.at(0).targetDocument, s.substr(0, c.targetKept));
    }
}

// ---------------------------------------------------------------- round trip

TEST(Write, EveryByteLineEndAndPositionReadsBack) {
    pdb::Document doc;
    doc.name = "Caf\xe9 \x80 \x81\x8d";
    doc.text = allBytesText(10000);
    // The bookmarks test position 0, the start of the second text record at 4096, and a caption
    // that fills its 16 bytes. They also test a position past the 10000-character text and an
    // empty caption.
    doc.bookmarks = {{"Start", 0},
                     {"M\xfc" "de \x93q\x94", 4096},
                     {"Sixteen chars!!!", 9999},
                     {"Past the end", 20000},
                     {"", 5}};
    // The links test a span from 4094 that runs 4 characters into the next record and a target
    // that fills its 32 bytes. The third link ends exactly at the text's end: 9997 + 3 = 10000.
    doc.links = {{0, 5, 10, "Other"},
                 {4094, 4, 77, "Across the record boundary 32chr"},
                 {9997, 3, 0, "Ends with the text"},
                 {20, 1, 1, "\xc9t\xe9"}};
    TempDir dir;
    const std::string path = dir.file("all.pdb");
    ASSERT_TRUE(succeeded(pdb::writeDocument(path, doc)));
    auto read = pdb::readDocument(path);
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->document.name, doc.name);
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print 10000 characters.
    EXPECT_TRUE(read->document.text == doc.text) << "the text differs";
    EXPECT_EQ(asPairs(read->document.bookmarks), asPairs(doc.bookmarks));
    EXPECT_EQ(asTuples(read->document.links), asTuples(doc.links));
}

// writeDocument must put on disk exactly the bytes buildDocumentFile returns, time stamps aside.
TEST(Write, WritesWhatBuildDocumentFileBuilds) {
    pdb::Document doc = textDocument(proseText(7000, 4));
    doc.bookmarks = {{"B", 3}};
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("a.pdb"), doc)));
    Bytes written = readFile(dir.file("a.pdb"));
    Bytes expected = built(doc);
    ASSERT_EQ(written.size(), expected.size());
    // the dates may have ticked between the two
    std::fill(written.begin() + 36, written.begin() + 44, 0);
    std::fill(expected.begin() + 36, expected.begin() + 44, 0);
    EXPECT_TRUE(written == expected);
}

// ---------------------------------------------------------------- replacing files

TEST(Write, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    // The first document is far longer than the second, so the size check below shows that nothing
    // of the old file remains past the new end.
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    pdb::Document longer = textDocument(proseText(30000, 5), "Longer");
    longer.bookmarks = {{"Old", 1}};
    ASSERT_TRUE(succeeded(pdb::writeDocument(path, longer)));
    // A distinct set of permissions is applied so the check below shows it was carried to the new
    // file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const Bytes oldBytes = readFile(path);
    // The stream is opened before the replacement and read only after it.
    std::ifstream heldOpen(path, std::ios::binary);

    const pdb::Document shorter = textDocument("short", "Shorter");
    ASSERT_TRUE(succeeded(pdb::writeDocument(path, shorter)));
    // A reader that had the old file open still reads the old file: the new one was
    // written beside it and renamed over it, not written into it.
    EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(heldOpen), std::istreambuf_iterator<char>()) == oldBytes);
    auto read = pdb::readDocument(path);
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->document.name, "Shorter");
    EXPECT_EQ(read->document.text, "short");
    EXPECT_TRUE(read->document.bookmarks.empty());
    // The file is exactly as long as the built shorter document.
    EXPECT_EQ(readFile(path).size(), built(shorter).size());
    EXPECT_EQ(permissionsOf(path), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"doc.pdb"}) << "a temporary file was left behind";
}

// Everyone may only read the file, so the write must fail with errPermission, keep the old bytes
// and leave no temporary file beside it.
TEST(Write, RefusesAReadOnlyFileAndLeavesItUntouched) {
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    ASSERT_TRUE(succeeded(pdb::writeDocument(path, textDocument(proseText(5000, 6), "Kept"))));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Bytes before = readFile(path);

    EXPECT_TRUE(failsWith(pdb::writeDocument(path, textDocument("new", "New")), pdb::errPermission));
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"doc.pdb"});
}

// The parent folder does not exist. The write must fail with errPathNotFound and create neither
// the folder nor anything else in the test directory.
TEST(Write, MissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    const std::string path = (dir.path() / "no such folder" / "doc.pdb").string();
    EXPECT_TRUE(failsWith(pdb::writeDocument(path, textDocument("text")), pdb::errPathNotFound));
    EXPECT_TRUE(dir.entries().empty());
}

// The target path names an existing folder. Only a failure with some description is required, not
// a particular error number, and the folder must remain with nothing new beside it.
TEST(Write, PathThatIsAFolderFailsAndLeavesTheFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder.pdb");
    auto written = pdb::writeDocument(dir.file("folder.pdb"), textDocument("text"));
    EXPECT_FALSE(written.ok());
    if (!written.ok()) {
        EXPECT_FALSE(written.error().description.empty());
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.pdb"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder.pdb"});
}

// ---------------------------------------------------------------- refusals

// What no reader accepts is refused before anything is written: an existing file keeps
// its bytes, and no file appears where there was none.
void expectRefusedUntouched(const pdb::Document& doc, int number) {
    // Each call uses a fresh directory holding one valid file, so every refusal is checked both
    // against an existing file and against a path with no file.
    TempDir dir;
    const std::string kept = dir.file("kept.pdb");
    ASSERT_TRUE(succeeded(pdb::writeDocument(kept, textDocument("old text", "Old"))));
    const Bytes before = readFile(kept);
    // The same error number is required from building in memory, from writing over the existing
    // file and from writing a new one.
    EXPECT_TRUE(failsWith(pdb::buildDocumentFile(doc), number));
    EXPECT_TRUE(failsWith(pdb::writeDocument(kept, doc), number));
    EXPECT_TRUE(failsWith(pdb::writeDocument(dir.file("new.pdb"), doc), number));
    // The old file's bytes are unchanged and it is the only entry, so nothing was written or left
    // behind.
    EXPECT_TRUE(readFile(kept) == before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.pdb"});
}

TEST(WriteRefusal, NegativePositionsAndLengths) {
    const pdb::Bookmark bookmark{"Negative", -1};
    // Each link has exactly one negative field among offset, length and target position; INT32_MIN
    // is the most negative offset.
    const pdb::Link links[] = {{-1, 1, 0, "T"}, {0, -1, 0, "T"}, {0, 1, -1, "T"}, {INT32_MIN, 1, 0, "T"}};
    pdb::Document doc = textDocument("some text");
    // The negative bookmark follows a valid one, so the refusal cannot come only from checking the
    // first entry.
    doc.bookmarks = {{"Fine", 0}, bookmark};
    SCOPED_TRACE("bookmark");
    expectRefusedUntouched(doc, pdb::errOverflow);
    for (const pdb::Link& link : links) {
        SCOPED_TRACE("link " + std::to_string(link.offset) + "," + std::to_string(link.length) + "," +
                     std::to_string(link.targetPosition));
        // Bookmarks are cleared so that only the link can cause the refusal; a valid link again
        // comes first.
        doc.bookmarks.clear();
        doc.links = {{0, 1, 0, "Fine"}, link};
        expectRefusedUntouched(doc, pdb::errOverflow);
    }
}

// A bookmark captioned with the link marker would read back as a link.
TEST(WriteRefusal, BookmarkCaptionedLikeTheLinkMarker) {
    // The marker is matched without case and with surrounding blanks trimmed, so all three
    // captions are refused.
    for (const char* caption : {"Quillet Link", " quillet LINK ", "QUILLET LINK"}) {
        SCOPED_TRACE(caption);
        pdb::Document doc = textDocument("some text");
        doc.bookmarks = {{"Fine", 0}, {caption, 1}};
        expectRefusedUntouched(doc, pdb::errOverflow);
    }
    pdb::Document doc = textDocument("some text");
    // Captions that contain the marker plus something more are accepted.
    doc.bookmarks = {{"Quillet Links", 0}, {"Quillet Link!", 1}};
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("kept.pdb"), doc)));
}

// A file holds at most 32767 records, record 0 and the text records included.
TEST(WriteRefusal, MoreRecordsThanAFileHolds) {
    pdb::Document doc = textDocument("some text");
    // Nine characters of text take one text record. So 32765 bookmarks, record 0 and that text
    // record make exactly 32767, the most accepted, and all of them must read back.
    doc.bookmarks.assign(32767 - 2, pdb::Bookmark{"B", 1});
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("full.pdb"), doc)));
    auto read = pdb::readDocument(dir.file("full.pdb"));
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->document.bookmarks.size(), size_t(32767 - 2));

    // One link brings the count to 32768, which must be refused with errOverflow and a description
    // naming both the count and the limit.
    doc.links = {{0, 1, 0, "One record too many"}};
    expectRefusedUntouched(doc, pdb::errOverflow);
    const std::string description = pdb::buildDocumentFile(doc).error().description;
    EXPECT_NE(description.find("32768"), std::string::npos) << description;
    EXPECT_NE(description.find("32767"), std::string::npos) << description;
}

// The header builders refuse a record count their 16-bit fields cannot hold, leaving
// nothing in the buffer a reader would take for a document.
TEST(WriteRefusal, HeaderBuildersCheckTheRecordCount) {
    // The name is passed as a 33-byte field.
    const Bytes name = field("Name", 33);
    for (int count : {0, 1, 32767}) {
        // Both buffers start filled with 0xEE, so the checks below show which bytes the builders
        // wrote.
        Bytes header(78, 0xEE), record0(16, 0xEE);
        // The accepted counts 0, 1 and 32767 must return kBuilt and appear at offset 76 of the
        // header and offset 8 of record 0.
        EXPECT_EQ(pdb::newpdbheader(name.data(), count, header.data()), pdb::kBuilt) << count;
        EXPECT_EQ(be16(header, 76), count);
        EXPECT_EQ(pdb::newdocheader(100, count, record0.data()), pdb::kBuilt) << count;
        EXPECT_EQ(be16(record0, 8), count);
    }
    // Negative counts and counts above 32767 must return kBuildOutOfRange. Both buffers must then
    // hold only zeros, with none of the 0xEE fill left.
    for (int count : {-1, 32768, 65536, INT32_MAX}) {
        Bytes header(78, 0xEE), record0(16, 0xEE);
        EXPECT_EQ(pdb::newpdbheader(name.data(), count, header.data()), pdb::kBuildOutOfRange) << count;
        EXPECT_EQ(header, Bytes(78, 0)) << count;
        EXPECT_EQ(pdb::newdocheader(100, count, record0.data()), pdb::kBuildOutOfRange) << count;
        EXPECT_EQ(record0, Bytes(16, 0)) << count;
    }
}

}  // namespace
