// Damaged files: the commands that read them fail with one clear line, and check names
// each problem, including those that leave the file readable.

#include <cstdint>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "workspace.h"

namespace {

// Reads the big-endian 32-bit value at offset at, first byte highest; file.at throws
// std::out_of_range when fewer than four bytes remain, so a bad offset fails the test instead of
// reading past the end.
uint32_t get32(const std::string& file, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(file.at(at + i));
    return v;
}

// Writes v big-endian over the four bytes at at, the inverse of get32; the file keeps its length.
void put32(std::string& file, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i)
        file.at(at + i) = char(v >> (24 - 8 * i));
}

// The file offset of record k, from its entry in the record list.
size_t recordAt(const std::string& file, int k) { return get32(file, 78 + 8 * size_t(k)); }

// The generator has a fixed seed, so every run builds the same bytes; one byte is added per pass,
// so the result is exactly length bytes long.
std::string garbage(size_t length) {
    std::mt19937 random(2024);
    std::string bytes;
    while (bytes.size() < length)
        bytes += char(random() & 0xFF);
    return bytes;
}

// Each test gets its own good.pdb, built from 9000 bytes of text with two bookmarks and one link.
// The record indices used in the cases below follow the list in SetUp, and each case damages its
// own copy of good.
class Damaged : public ::testing::Test {
protected:
    // Records: 0, text 1 to 3, bookmarks 4 and 5, link 6.
    void SetUp() override {
        ws.write("in.txt", mixedText(9000, 11));
        // The link covers offset 30, length 5, well inside the 9000 bytes; later cases push its
        // length, and the second bookmark's position, past the end.
        const ProcessResult r = ws.tool({"fromtext", "in.txt", "-o", "good.pdb", "--bookmark", "One@10",
                                         "--bookmark", "Two@20", "--link", "30,5,0,Other"});
        // An ASSERT in SetUp stops the test before any case runs against a file that was never
        // written.
        ASSERT_EQ(r.status, 0) << r.err;
        good = ws.read("good.pdb");
    }
    Workspace ws;
    std::string good;
};

// What info and totext make of the damaged file.
enum class Read {
    Fails,          // one line on standard error, nothing on standard output
    Reads,          // the file reads as if sound
    Warns,          // the file reads, a warning line on standard error, exit status 1
};

struct Damage {
    const char* what;
    // Takes the sound bytes by value and returns the damaged bytes, which are written to bad.pdb.
    std::function<std::string(std::string)> apply;
    const char* problem;    // part of the line that names it
    Read read;
};

TEST_F(Damaged, ReadersFailAndCheckNamesTheProblem) {
    // The cases bear out this layout. The name fills bytes 0 to 31, the type fills bytes 60 to 63
    // and the record count sits at 76, just before the record list at 78. Each list entry is 8
    // bytes, and its first 4 hold the record's offset, so cutting at 78 + 8 * 3 keeps three of
    // seven entries. A bookmark keeps its caption at +0 and its position at +16. A link keeps its
    // length at +20, and its target name starts at +28. Thus 30 + 8971 = 9001 ends one byte past
    // the text.
    const Damage cases[] = {
        {"empty", [](std::string) { return std::string(); }, "ends too early", Read::Fails},
        {"cut inside the header", [](std::string f) { return f.substr(0, 50); }, "ends too early", Read::Fails},
        {"cut inside the record list", [](std::string f) { return f.substr(0, 78 + 8 * 3); }, "ends too early",
         Read::Fails},
        {"cut inside the text", [](std::string f) { return f.substr(0, recordAt(f, 2) + 10); }, "ends too early",
         Read::Fails},
        {"garbage", [](std::string) { return garbage(5000); }, "", Read::Fails},
        {"negative record count", [](std::string f) { return f.replace(76, 1, "\x80"); }, "record count",
         Read::Fails},
        {"records out of order",
         [](std::string f) {
             // Swaps the offsets of records 2 and 3 in the list. Record 2 then starts after record
             // 3, yet every byte of the file stays in place.
             const uint32_t second = recordAt(f, 2);
             put32(f, 78 + 8 * 2, uint32_t(recordAt(f, 3)));
             put32(f, 78 + 8 * 3, second);
             return f;
         },
         "starts after", Read::Fails},
        {"back-reference before the start of a record",
         [](std::string f) {
             // Puts a two-byte back-reference as the very first bytes of record 1, where nothing
             // has been decoded yet for it to copy from.
             f[recordAt(f, 1)] = char(0x80);
             f[recordAt(f, 1) + 1] = char(0x08);
             return f;
         },
         "corrupt", Read::Fails},
        {"unknown compression", [](std::string f) { f[recordAt(f, 0) + 1] = 7; return f; }, "compression version 7",
         Read::Fails},
        {"more text records than records",
         [](std::string f) { f[recordAt(f, 0) + 9] = 32; return f; }, "counts 32 text records", Read::Fails},
        {"type", [](std::string f) { return f.replace(60, 4, "BOOK"); }, "type is \"BOOK\", not \"TEXt\"", Read::Reads},
        {"stored text length",
         [](std::string f) { put32(f, recordAt(f, 0) + 4, 12345); return f; },
         "gives the text length as 12345, the text records hold 9000 bytes", Read::Reads},
        {"bookmark past the end",
         [](std::string f) { put32(f, recordAt(f, 5) + 16, 9001); return f; },
         "bookmark \"Two\" at 9001 lies past the end of the text", Read::Reads},
        {"link past the end",
         [](std::string f) { put32(f, recordAt(f, 6) + 20, 8971); return f; },
         "(offset 30, length 8971) does not lie within the text", Read::Reads},
        {"short link record", [](std::string f) { return f.substr(0, f.size() - 30); },
         "record 6 (a link) is cut short, 30 of its 60 bytes; left out", Read::Warns},
        {"short bookmark record before a link",
         [](std::string f) {
             // Moves record 6's entry two bytes back and erases the two bytes before it. Record 5
             // ends with 18 of its 20 bytes, and the link itself stays whole.
             const size_t link = recordAt(f, 6);
             put32(f, 78 + 8 * 6, uint32_t(link - 2));
             return f.erase(link - 2, 2);
         },
         "record 5 (a bookmark) is cut short, 18 of its 20 bytes; left out", Read::Warns},
        {"empty record before a link",
         [](std::string f) {
             // Points record 6 at record 5's start and erases record 5's 20 bytes. Record 5 is
             // left with 0 bytes and the link is intact.
             const size_t bookmark = recordAt(f, 5);
             put32(f, 78 + 8 * 6, uint32_t(bookmark));
             return f.erase(bookmark, 20);
         },
         "record 5 is cut short, 0 bytes, too few to hold a bookmark or a link; left out", Read::Warns},
        {"short record before a link",
         [](std::string f) {
             // Keeps 10 of record 5's 20 bytes: entry 6 moves to bookmark + 10, and the 10 bytes
             // that followed are erased.
             const size_t bookmark = recordAt(f, 5);
             put32(f, 78 + 8 * 6, uint32_t(bookmark + 10));
             return f.erase(bookmark + 10, 10);
         },
         "record 5 is cut short, 10 bytes, too few to hold a bookmark or a link; left out", Read::Warns},
        {"empty link", [](std::string f) { put32(f, recordAt(f, 6) + 20, 0); return f; },
         "link record 6 (offset 30) has length 0", Read::Reads},
        {"name without its NUL", [](std::string f) { return f.replace(0, 32, std::string(32, 'N')); },
         "the database name fills its 32 bytes without a terminating NUL", Read::Reads},
        {"line feed in the name", [](std::string f) { f[1] = '\n'; return f; },
         "name \"i\\n\" holds a control character", Read::Reads},
        {"DEL in a caption", [](std::string f) { f[recordAt(f, 4) + 1] = 0x7F; return f; },
         "bookmark caption \"O\\x7Fe\" holds a control character", Read::Reads},
        {"tab in a link target name", [](std::string f) { f[recordAt(f, 6) + 30] = '\t'; return f; },
         "link target name \"Ot\\ter\" holds a control character", Read::Reads},
    };
    // Every case starts again from the sound bytes in good, so damages never add up. The two
    // readers are checked first, then check.
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        ws.write("bad.pdb", c.apply(good));

        // A Reads case needs only status 0. A Warns case needs output plus exactly the one warning
        // line. Every other case must fail with a single prefixed line and no output.
        for (const char* command : {"info", "totext"}) {
            const ProcessResult read = ws.tool({command, "bad.pdb"});
            if (c.read == Read::Reads) {
                EXPECT_EQ(read.status, 0) << command << ": " << read.err;
                continue;
            }
            if (c.read == Read::Warns) {
                EXPECT_EQ(read.status, 1) << command;
                EXPECT_NE(read.out, "") << command;
                EXPECT_EQ(read.err, std::string("quillet-tool: bad.pdb: warning: ") + c.problem + "\n") << command;
                continue;
            }
            EXPECT_EQ(read.status, 1) << command;
            EXPECT_EQ(read.out, "") << command;
            const std::vector<std::string> err = lines(read.err);
            ASSERT_EQ(err.size(), 1u) << command << ": " << read.err;
            EXPECT_EQ(err[0].rfind("quillet-tool: bad.pdb: ", 0), 0u) << err[0];
            // For garbage, problem is empty and find returns 0, so only the one-line, status and
            // prefix rules apply.
            EXPECT_NE(err[0].find(c.problem), std::string::npos) << err[0];
        }

        // check must report every case as one line on standard output and exit with 1, even cases
        // the readers accept. It writes nothing to standard error.
        const ProcessResult check = ws.tool({"check", "bad.pdb"});
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.err, "");
        const std::vector<std::string> found = lines(check.out);
        ASSERT_EQ(found.size(), 1u) << check.out;
        EXPECT_EQ(found[0].rfind("bad.pdb: ", 0), 0u) << found[0];
        EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
    }
}

// One file carries two problems: its type, and a text length of 1 against 9000 bytes. That gives
// two lines on standard output. The missing file goes to standard error alone, and the sound file
// adds nothing, yet the exit status is 1.
TEST_F(Damaged, CheckGoesThroughEveryFile) {
    std::string bad = good.replace(60, 4, "BOOK");
    put32(bad, recordAt(bad, 0) + 4, 1);
    ws.write("bad.pdb", bad);

    const ProcessResult clean = ws.tool({"check", "good.pdb"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");

    const ProcessResult check = ws.tool({"check", "bad.pdb", "missing.pdb", "good.pdb"});
    EXPECT_EQ(check.status, 1);
    const std::vector<std::string> found = lines(check.out);
    ASSERT_EQ(found.size(), 2u) << check.out;
    for (const std::string& line : found)
        EXPECT_EQ(line.rfind("bad.pdb: ", 0), 0u) << line;
    const std::vector<std::string> err = lines(check.err);
    ASSERT_EQ(err.size(), 1u) << check.err;
    EXPECT_EQ(err[0].rfind("quillet-tool: missing.pdb: ", 0), 0u) << err[0];
}

}  // namespace
