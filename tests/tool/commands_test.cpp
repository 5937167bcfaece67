// info, totext, fromtext and split as a script uses them, and the usage errors.

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// Records 9 are record 0, two text records for 5000 bytes, four bookmarks and two links. The
// caption "a@b@7" splits at its last '@', and the link "0,4,5,Other, book" splits at its first
// three commas. 4997 + 3 reaches byte 5000 exactly.
TEST(FromText, MarksAndNameReadBack) {
    Workspace ws;
    const std::string text = mixedText(5000, 7);
    ws.write("in.txt", text);
    // Captions and names arrive as UTF-8 and are stored as Windows-1252; '@' and ','
    // inside them are kept; a link may reach the last byte, a bookmark the end.
    const ProcessResult written = ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--name", "Café – Ü",
                                           "--bookmark", "Start@0", "--bookmark", "Sixteen chars!!!@5000",
                                           "--bookmark", "a@b@7", "--bookmark", "€uro ÿ@4096",
                                           "--link", "0,4,5,Other, book", "--link", "4997,3,0,Café"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");

    const ProcessResult info = ws.tool({"info", "--json", "out.pdb"});
    ASSERT_EQ(info.status, 0) << info.err;
    const json expected = json::parse(R"({
        "file": "out.pdb", "name": "Café – Ü", "type": "TEXt", "creator": "REAd", "records": 9,
        "compression": 2, "textLength": 5000, "textRecords": 2,
        "bookmarks": [{"caption": "Start", "position": 0}, {"caption": "Sixteen chars!!!", "position": 5000},
                      {"caption": "a@b", "position": 7}, {"caption": "€uro ÿ", "position": 4096}],
        "links": [{"offset": 0, "length": 4, "targetPosition": 5, "targetDocument": "Other, book"},
                  {"offset": 4997, "length": 3, "targetPosition": 0, "targetDocument": "Café"}],
        "warnings": []})");
    // Parsed JSON is compared, so key order and spacing in the output do not matter. "warnings"
    // must be present, and empty for a sound file.
    EXPECT_EQ(json::parse(info.out), expected);

    // With no -o, totext writes the text to standard output, and sameBytes compares it byte for
    // byte with the source.
    EXPECT_TRUE(sameBytes(ws.tool({"totext", "out.pdb"}).out, text));
    const ProcessResult check = ws.tool({"check", "out.pdb"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "");
}

// The name is the input's file name with its last extension dropped, cut to 31 characters. The
// fourth case keeps exactly 31, which leaves the 32nd byte of the name field for its NUL.
TEST(FromText, NameDefaultsToTheInputsBaseName) {
    const struct {
        const char* input;
        const char* name;
    } cases[] = {
        {"My book.v2.txt", "My book.v2"},
        {"no extension", "no extension"},
        {"Ünïcode.txt", "Ünïcode"},
        {"A file name that runs past thirty-one characters.txt", "A file name that runs past thir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Each case gets a fresh workspace, so the input files of different cases never mix.
        Workspace ws;
        ws.write(c.input, "text");
        ASSERT_EQ(ws.tool({"fromtext", c.input, "-o", "out.pdb"}).status, 0);
        EXPECT_EQ(json::parse(ws.tool({"info", "--json", "out.pdb"}).out)["name"], c.name);
    }
}

// Control characters and backslashes in names come out escaped, so that every line of
// the listing is one of its own lines.
TEST(Info, EscapesControlCharactersInNames) {
    Workspace ws;
    ws.write("in.txt", "text");
    // fromtext refuses control characters in names; they are put into the file afterwards.
    const std::string name = "a\nname: forged\\\x01", target = "T\tz";
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--name", std::string(name.size(), 'N'),
                       "--bookmark", "x\r\x7Fy@0", "--link", "0,1,0," + std::string(target.size(), 'T')})
                  .status,
              0);
    std::string file = ws.read("out.pdb");
    // The name field starts at byte 0, so the forged name overwrites the placeholder N's in place.
    file.replace(0, name.size(), name);
    // rfind takes the last run of T's, which is the link record's target name after the text and
    // the bookmark.
    file.replace(file.rfind(std::string(target.size(), 'T')), target.size(), target);
    ws.write("out.pdb", file);
    const ProcessResult info = ws.tool({"info", "out.pdb"});
    ASSERT_EQ(info.status, 0) << info.err;
    // Each control character and backslash becomes a backslash escape, so the forged "name:
    // forged" stays inside the name line. Records 4 are record 0, one text record, one bookmark
    // and one link.
    const std::vector<std::string> expected = {
        "file: out.pdb", "name: a\\nname: forged\\\\\\x01", "type: TEXt", "creator: REAd", "records: 4",
        "compression: 2", "text length: 4", "text records: 1", "bookmarks: 1", "  x\\r\\x7Fy = 0", "links: 1",
        "  offset 0 length 1 -> \"T\\tz\" position 0"};
    EXPECT_EQ(lines(info.out), expected);

    // The JSON output carries the name's raw bytes, since its own string escaping already keeps
    // them on one line.
    const json j = json::parse(ws.tool({"info", "--json", "out.pdb"}).out);
    EXPECT_EQ(j["name"], "a\nname: forged\\\x01");
    // check names three problems: the control characters in the name, in the caption and in the
    // link target.
    EXPECT_EQ(lines(ws.tool({"check", "out.pdb"}).out).size(), 3u);
}

// A missing file in the middle is reported on standard error and sets status 1. The other files
// still come out as a JSON array, in the order given. textLength 11 is the length of "second
// text".
TEST(Info, SeveralFilesGiveAnArrayAndAFailureDoesNotStopTheOthers) {
    Workspace ws;
    ws.write("a.txt", "first");
    ws.write("b.txt", "second text");
    ASSERT_EQ(ws.tool({"fromtext", "a.txt", "-o", "a.pdb"}).status, 0);
    ASSERT_EQ(ws.tool({"fromtext", "b.txt", "-o", "b.pdb"}).status, 0);

    const ProcessResult info = ws.tool({"info", "--json", "a.pdb", "missing.pdb", "b.pdb"});
    EXPECT_EQ(info.status, 1);
    const json j = json::parse(info.out);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["file"], "a.pdb");
    EXPECT_EQ(j[1]["file"], "b.pdb");
    EXPECT_EQ(j[1]["textLength"], 11);
    const std::vector<std::string> err = lines(info.err);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0].rfind("quillet-tool: missing.pdb: ", 0), 0u) << err[0];
}

// "Hello, world" is 12 bytes in one text record. Records 4 count record 0, that text record, one
// bookmark and one link.
TEST(Info, PlainOutputHasOneReadableLinePerField) {
    Workspace ws;
    ws.write("in.txt", "Hello, world");
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--name", "Hello", "--bookmark", "Début@7",
                       "--link", "0,5,3,Target"})
                  .status,
              0);
    const ProcessResult info = ws.tool({"info", "out.pdb"});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::vector<std::string> expected = {
        "file: out.pdb",      "name: Hello",   "type: TEXt",        "creator: REAd",
        "records: 4",         "compression: 2", "text length: 12",  "text records: 1",
        "bookmarks: 1",       "  Début = 7",    "links: 1",         "  offset 0 length 5 -> \"Target\" position 3",
    };
    EXPECT_EQ(lines(info.out), expected);
}

// With -o, the text goes to the file and standard output stays empty. The 9000-byte source spans
// several text records.
TEST(ToText, WritesTheTextToAFile) {
    Workspace ws;
    const std::string text = mixedText(9000, 3);
    ws.write("in.txt", text);
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "book.pdb"}).status, 0);
    const ProcessResult out = ws.tool({"totext", "book.pdb", "-o", "back.txt"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, "");
    EXPECT_TRUE(sameBytes(ws.read("back.txt"), text));
}

// One split run: the source length, the --max-size argument, the size each written file must stay
// within, and the file count expected.
struct SplitCase {
    size_t length;
    const char* maxSize;    // nullptr: the default, 40K
    // A bound the test enforces on each file; it is not passed to the tool.
    size_t maxBytes;
    int files;              // -1: whatever the compression gives, at least 2
};

// Lets GoogleTest print a case by its length and size argument when a check fails.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.length << " bytes, --max-size " << (c.maxSize ? c.maxSize : "(default)");
}

class Split : public ::testing::TestWithParam<SplitCase> {
protected:
    Workspace ws;
};

// The files come out as "Base A", "Base B", ..., each below the maximum size, and
// their texts joined are the source.
TEST_P(Split, PrintsEachFileAndTheFilesHoldTheSource) {
    const SplitCase& c = GetParam();
    // Seeding with the length gives each case its own text.
    const std::string text = mixedText(c.length, uint32_t(c.length));
    ws.write("source.txt", text);
    std::vector<std::string> args = {"split", "source.txt", "--dir", "out", "--name", "Base"};
    if (c.maxSize)
        args.insert(args.end(), {"--max-size", c.maxSize});
    // split writes into a directory that already exists; SplitFailure shows that a missing one
    // fails.
    std::filesystem::create_directory(ws.path("out"));
    const ProcessResult split = ws.tool(args);
    ASSERT_EQ(split.status, 0) << split.err;

    const std::vector<std::string> written = lines(split.out);
    // A negative count asks only for at least two files, since the count depends on how well the
    // text compresses.
    if (c.files >= 0)
        EXPECT_EQ(written.size(), size_t(c.files));
    else
        EXPECT_GE(written.size(), 2u);
    std::string joined;
    // 'A' + n gives single letters from A to Z. Two-letter names are checked in
    // FileNamesKeepTheWholeBaseName.
    for (size_t n = 0; n < written.size(); ++n) {
        const std::string name = std::string("Base ") + char('A' + n);
        EXPECT_EQ(written[n], "out/" + name + ".pdb");
        // Every file must stay within maxBytes, and its database name must match its file name.
        EXPECT_LE(ws.read(written[n]).size(), c.maxBytes) << written[n];
        const json j = json::parse(ws.tool({"info", "--json", written[n]}).out);
        EXPECT_EQ(j["name"], name);
        // Joined in the order listed, the texts of the files must give back the source exactly.
        joined += ws.tool({"totext", written[n]}).out;
    }
    EXPECT_TRUE(sameBytes(joined, text));
}

// 8192 bytes fill two records exactly and still fit one file under 90K. At 5K and at 100 bytes,
// each file holds a single record. So 30000 bytes make 8 files (7 full records of 4096 and one of
// 1328), and 10000 bytes make 3. With "100", a file may exceed the limit, so the bound is one
// record plus 1024. An empty source writes no file.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Split,
    ::testing::Values(SplitCase{10000, "90K", 90 * 1024, 1},
                      SplitCase{8192, "90K", 90 * 1024, 1},
                      // Below a size that leaves room for a record, each file takes one.
                      SplitCase{30000, "5K", 5 * 1024, 8},
                      SplitCase{10000, "100", 4096 + 1024, 3},
                      SplitCase{100000, "10K", 10 * 1024, -1},
                      SplitCase{200000, nullptr, 40 * 1024, -1},
                      SplitCase{0, "10K", 10 * 1024, 0}),
    [](const auto& info) {
        // Names each case by its length and size argument; Default stands for an unset size.
        return "Bytes" + std::to_string(info.param.length) + "_Max" + testName(info.param.maxSize ? info.param.maxSize : "Default");
    });

// A split that fails writes nothing, leaves no temporary file and names the file that
// failed: its input, the first of its parts, or the first part that could not be
// flushed to disk.
TEST(SplitFailure, NamesTheFileThatFailed) {
    Workspace ws;
    // 12288 bytes make three records, so at 5K the third case would write three parts.
    ws.write("source.txt", mixedText(3 * 4096, 6));
    std::filesystem::create_directory(ws.path("out"));
    const struct {
        std::vector<std::string> args;
        const char* file;
        const char* message;
        const char* flushesFailIn;
    } cases[] = {
        {{"split", "missing.txt", "--dir", ".", "--name", "Base"}, "missing.txt", "No such file or directory", nullptr},
        {{"split", "source.txt", "--dir", "no such folder", "--name", "Base"}, "no such folder/Base A.pdb",
         "does not exist", nullptr},
        {{"split", "source.txt", "--dir", "out", "--name", "Base", "--max-size", "5K"}, "out/Base A.pdb",
         "Input/output error", "out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The snapshots before and after must be equal, so a failed split leaves the workspace as
        // it found it.
        const std::vector<std::string> before = ws.snapshot();
        const ProcessResult split = c.flushesFailIn ? ws.toolWithFlushFault(c.flushesFailIn, c.args) : ws.tool(c.args);
        EXPECT_EQ(split.status, 1);
        EXPECT_EQ(split.out, "");
        // The error starts with the tool's prefix and the file named, then holds the reason,
        // checked by find.
        EXPECT_EQ(split.err.rfind(std::string("quillet-tool: ") + c.file + ": ", 0), 0u) << split.err;
        EXPECT_NE(split.err.find(c.message), std::string::npos) << split.err;
        EXPECT_EQ(ws.snapshot(), before);
    }
}

// Names that would make files beginning with a blank, or hidden files that the lists
// pass over, are refused before anything is written.
TEST(SplitUsage, BlankAndDotNamesAreRefused) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "No document name was given."},
        {"   ", "No document name was given."},
        {".", "begins with a dot"},
        {"..", "begins with a dot"},
        {".hidden", "begins with a dot"},
        {"a/b", "holds a character that a file name cannot hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--name \"") + c.name + "\"");
        Workspace ws;
        ws.write("in.txt", "ten bytes.");
        // Status 2 marks a usage error, and afterwards nothing besides in.txt exists.
        const ProcessResult r = ws.tool({"split", "in.txt", "--dir", ".", "--name", c.name});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ws.files(), std::vector<std::string>{"in.txt"});
    }
}

// Past a file-size limit the write fails with a message instead of a signal ending the
// tool, and leaves neither a temporary file nor a changed document.
TEST(FromTextFailure, FileSizeLimitIsReported) {
    Workspace ws;
    ws.write("in.txt", mixedText(60000, 8));
    ws.write("out.pdb", "old");
    // Runs the tool under a file-size limit. out.pdb already exists with three bytes, so the old
    // document is there to be clobbered.
    const ProcessResult r = ws.toolWithFileSizeLimit(1, {"fromtext", "in.txt", "-o", "out.pdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("quillet-tool: out.pdb: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find("too large"), std::string::npos) << err[0];
    // out.pdb still holds "old" and no other file appeared, so the document was never replaced
    // part way.
    EXPECT_EQ(ws.read("out.pdb"), "old");
    EXPECT_EQ(ws.files(), (std::vector<std::string>{"in.txt", "out.pdb"}));
}

// The file names keep the base name as given, "!" and all; the database name inside is
// cut to 31 characters.
TEST(Split, FileNamesKeepTheWholeBaseName) {
    const std::string base = "Twenty-nine characters, then!";
    // Guards the character counts that the name checks below depend on.
    ASSERT_EQ(base.size(), 29u);
    Workspace ws;
    ws.write("source.txt", mixedText(28 * 4096, 4));
    std::filesystem::create_directory(ws.path("out"));
    const ProcessResult split = ws.tool({"split", "source.txt", "--dir", "out", "--name", base, "--max-size", "5K"});
    ASSERT_EQ(split.status, 0) << split.err;
    const std::vector<std::string> written = lines(split.out);
    ASSERT_EQ(written.size(), 28u);
    EXPECT_EQ(written[0], "out/" + base + " A.pdb");
    EXPECT_EQ(written[27], "out/" + base + " AB.pdb");
    EXPECT_EQ(json::parse(ws.tool({"info", "--json", written[0]}).out)["name"], base + " A");
    EXPECT_EQ(json::parse(ws.tool({"info", "--json", written[27]}).out)["name"], base.substr(0, 28) + " AB");
    for (const std::string& path : written)
        EXPECT_TRUE(ws.exists(path)) << path;
}

// A split that cannot write every part writes none and names the part that stopped it.
TEST(SplitFailure, ReadOnlyThirdPartLeavesTheOthersUntouched) {
    Workspace ws;
    ws.write("source.txt", mixedText(3 * 4096, 5));
    std::filesystem::create_directory(ws.path("out"));
    // Each of the three parts already exists with its own old content.
    for (const char* part : {"out/Base A.pdb", "out/Base B.pdb", "out/Base C.pdb"})
        ws.write(part, std::string("old ") + part);
    // Making Base C read-only makes the third part unwritable, after A and B could already have
    // been written.
    std::filesystem::permissions(ws.path("out/Base C.pdb"), std::filesystem::perms::owner_read);
    const ProcessResult split = ws.tool({"split", "source.txt", "--dir", "out", "--name", "Base", "--max-size", "5K"});
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.out, "");
    EXPECT_EQ(split.err.rfind("quillet-tool: out/Base C.pdb: ", 0), 0u) << split.err;
    // A and B keep their old content: the split replaces none of the parts unless it can replace
    // all of them.
    EXPECT_NE(split.err.find("No file was written"), std::string::npos) << split.err;
    for (const char* part : {"out/Base A.pdb", "out/Base B.pdb", "out/Base C.pdb"})
        EXPECT_EQ(ws.read(part), std::string("old ") + part);
    EXPECT_EQ(ws.files(), (std::vector<std::string>{"out", "source.txt"}));
}

// A document name with a control character is refused as the split refuses it, in the
// name of the document and in the name a link targets.
TEST(FromTextUsage, ControlCharactersInDocumentNamesAreRefused) {
    Workspace ws;
    ws.write("in.txt", "ten bytes.");
    // split refuses this name with status 2, and its message is the one fromtext must also give.
    const ProcessResult split = ws.tool({"split", "in.txt", "--dir", ".", "--name", "a\x01b"});
    ASSERT_EQ(split.status, 2);
    const std::string message = "The document name holds a control character";
    EXPECT_NE(split.err.find(message), std::string::npos) << split.err;
    // U+0081 and U+009D stand for bytes that Windows-1252 leaves undefined.
    for (const std::string bad : {"a\nb", "a\x01", "tab\there", "del\x7F", "c1 \xC2\x81", "c1 \xC2\x9D"}) {
        SCOPED_TRACE(testName(bad));
        // Each bad string is tried both as the document name and as a link's target name. Each run
        // must leave only in.txt.
        for (const std::vector<std::string>& option :
             {std::vector<std::string>{"--name", bad}, {"--link", "0,1,0," + bad}}) {
            std::vector<std::string> args = {"fromtext", "in.txt", "-o", "out.pdb"};
            args.insert(args.end(), option.begin(), option.end());
            const ProcessResult r = ws.tool(args);
            EXPECT_EQ(r.status, 2) << option[0];
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_EQ(ws.files(), std::vector<std::string>{"in.txt"});
        }
    }
}

// A document cut inside its last records: info and totext say what they left out on
// standard error and exit with 1, as check does, and still give the listing and the text;
// info's JSON holds the same sentences under "warnings".
TEST(CutRecords, InfoAndToTextWarnAndExitAsCheckDoes) {
    Workspace ws;
    // 18 bytes of text give four records: record 0, one text record, the bookmark as record 2 and
    // the link as record 3, last in the file.
    ws.write("in.txt", "Some text to mark.");
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "whole.pdb", "--bookmark", "Start@0", "--link", "5,4,0,Other"})
                  .status,
              0);
    const std::string whole = ws.read("whole.pdb");
    // Each cut takes bytes only from the end of the 60-byte link record: 1 keeps 59, 30 keeps 30
    // and 44 keeps 16. The bookmark before it stays whole.
    for (const size_t cut : {size_t(1), size_t(30), size_t(44)}) {
        SCOPED_TRACE(cut);
        ws.write("cut.pdb", whole.substr(0, whole.size() - cut));
        const std::string warning = "quillet-tool: cut.pdb: warning: record 3 (a link) is cut short";
        const ProcessResult check = ws.tool({"check", "cut.pdb"});
        EXPECT_EQ(check.status, 1);

        const ProcessResult info = ws.tool({"info", "--json", "cut.pdb"});
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.err.rfind(warning, 0), 0u) << info.err;
        EXPECT_EQ(lines(info.err).size(), 1u) << info.err;
        const json j = json::parse(info.out);
        EXPECT_EQ(j["bookmarks"].size(), 1u);
        EXPECT_EQ(j["links"].size(), cut == 1 ? 1u : 0u) << "a link is kept only when its target name is whole";
        EXPECT_EQ(j["warnings"].size(), 1u) << info.out;
        // Each JSON warning is the stderr line without its prefix and newline, so both outputs
        // carry the same sentence.
        for (const json& w : j["warnings"])
            EXPECT_EQ("quillet-tool: cut.pdb: warning: " + w.get<std::string>() + "\n", info.err);

        const ProcessResult text = ws.tool({"totext", "cut.pdb"});
        EXPECT_EQ(text.status, 1);
        // The text record is untouched, so totext still prints the whole text alongside its
        // warning.
        EXPECT_EQ(text.out, "Some text to mark.");
        EXPECT_EQ(text.err.rfind(warning, 0), 0u) << text.err;
    }
}

TEST(Usage, ErrorsExitWithTwoAndWriteNothing) {
    // The input is "ten bytes.", 10 bytes long. The position 11 and the link 5,6 reach past it,
    // and 2147483648 is one more than the largest signed 32-bit value. A 17-character caption is
    // one more than the 16 that FromText.MarksAndNameReadBack stores. A link needs four fields and
    // a length above zero.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "--verbose", "in.pdb"},
        {"totext"},
        {"fromtext", "in.txt"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "no position"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "A@12x"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "A@-1"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "A@2147483648"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "Seventeen chars!!@0"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "A@11"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--link", "1,2,3"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--link", "1,-2,3,Target"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--link", "0,0,0,Target"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--link", "5,6,0,Target"},
        {"fromtext", "in.txt", "-o", "out.pdb", "--link", "0,1,0," + std::string(33, 'T')},
        {"fromtext", "in.txt", "-o", "out.pdb", "--name", std::string(32, 'N')},
        {"split", "in.txt", "--dir", ".", "--name", "Base", "--max-size", "0"},
        {"split", "in.txt", "--dir", ".", "--name", "Base", "--max-size", "40M"},
        {"split", "in.txt", "--dir", "."},
        {"split", "in.txt", "--dir", ".", "--name", std::string(31, 'N')},
    };
    for (const std::vector<std::string>& args : cases) {
        // Joins the arguments so that a failing case shows its whole command line.
        std::string shown;
        for (const std::string& a : args)
            shown += " " + a;
        SCOPED_TRACE("quillet-tool" + shown);
        Workspace ws;
        ws.write("in.txt", "ten bytes.");
        const ProcessResult r = ws.tool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
        // Only in.txt remains, so no output file is started for arguments that are refused.
        EXPECT_EQ(ws.files(), std::vector<std::string>{"in.txt"});
    }
}

// --help is not an error: at the top level and for a command, it prints usage on standard output
// with status 0.
TEST(Usage, HelpExitsWithZero) {
    Workspace ws;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"split", "--help"}}) {
        const ProcessResult r = ws.tool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
}

}  // namespace
