// Paths, names and messages reach the terminal escaped: a crafted file name or document
// name can neither forge an output line nor send a control sequence, and the five bytes
// that Windows-1252 leaves undefined count as the control characters they stand for.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// A file name with a forged line and a colour sequence, and how the tool shows it.
const std::string kHostile = "evil\nname: FAKE\x1B[31m.pdb";
const std::string kHostileShown = "evil\\nname: FAKE\\x1B[31m.pdb";

// Whether `text` holds a control character other than the line ends of its lines: a
// byte below 0x20, DEL, or a C1 control in UTF-8 (0xC2 0x80 to 0xC2 0x9F).
bool holdsControl(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = uint8_t(text[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7F)
            return true;
        if (b == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// `file` with its name field (bytes 0 to 31) holding `name`.
std::string withName(std::string file, const std::string& name) { return file.replace(0, name.size(), name); }

TEST(Escaping, PathsAreEscapedInEveryLine) {
    Workspace ws;
    ws.write("in.txt", "some text");
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "good.pdb"}).status, 0);
    // A name with a line feed, so that check has a problem to name the file by.
    ws.write(kHostile, withName(ws.read("good.pdb"), "a\nb"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        const std::string ProcessResult::*stream;
        std::string line;   // the first line of that stream
    } cases[] = {
        {"info", {"info", kHostile}, &ProcessResult::out, "file: " + kHostileShown},
        {"check", {"check", kHostile}, &ProcessResult::out,
         kHostileShown + ": name \"a\\nb\" holds a control character"},
        {"a missing file", {"info", "missing " + kHostile}, &ProcessResult::err,
         "quillet-tool: missing " + kHostileShown + ": Cannot open 'missing " + kHostileShown +
             "': No such file or directory."},
        {"an output in a missing folder", {"totext", "good.pdb", "-o", "no\x1B" "folder/out.txt"},
         &ProcessResult::err, "quillet-tool: no\\x1Bfolder/out.txt: Cannot write 'no\\x1Bfolder/out.txt': the folder "
                              "'no\\x1Bfolder' does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = ws.tool(c.args);
        EXPECT_FALSE(holdsControl(r.out)) << r.out;
        EXPECT_FALSE(holdsControl(r.err)) << r.err;
        const std::vector<std::string> got = lines(r.*c.stream);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], c.line);
    }
}

// The files a split writes are listed with their folder escaped.
TEST(Escaping, SplitListsEscapedPaths) {
    Workspace ws;
    ws.write("in.txt", "some text");
    const std::string folder = "out\x1B[2J";
    std::filesystem::create_directory(ws.path(folder));
    const ProcessResult r = ws.tool({"split", "in.txt", "--dir", folder, "--name", "Part"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), std::vector<std::string>{"out\\x1B[2J/Part A.pdb"});
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for C1 controls: escaped in the listing, written
// as \u escapes in JSON (which read back as the same characters), and reported by check.
TEST(Escaping, UndefinedBytesAreControlCharacters) {
    Workspace ws;
    ws.write("in.txt", "some text");
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "CCCC@1"}).status, 0);
    std::string file = withName(ws.read("out.pdb"), "N\x81\x8D\x8F\x90\x9D");
    file.replace(file.rfind("CCCC"), 4, "C\x9D\x90\x81");
    ws.write("out.pdb", file);

    const ProcessResult info = ws.tool({"info", "out.pdb"});
    EXPECT_FALSE(holdsControl(info.out)) << info.out;
    const std::vector<std::string> listing = lines(info.out);
    ASSERT_GE(listing.size(), 10u);
    EXPECT_EQ(listing[1], "name: N\\x81\\x8D\\x8F\\x90\\x9D");
    EXPECT_EQ(listing[9], "  C\\x9D\\x90\\x81 = 1");

    const ProcessResult asJson = ws.tool({"info", "--json", "out.pdb"});
    EXPECT_FALSE(holdsControl(asJson.out)) << asJson.out;
    const json j = json::parse(asJson.out);
    EXPECT_EQ(j["name"], "N\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(j["bookmarks"][0]["caption"], "C\u009D\u0090\u0081");

    const ProcessResult check = ws.tool({"check", "out.pdb"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(lines(check.out),
              (std::vector<std::string>{"out.pdb: name \"N\\x81\\x8D\\x8F\\x90\\x9D\" holds a control character",
                                        "out.pdb: bookmark caption \"C\\x9D\\x90\\x81\" holds a control character"}));
}

}  // namespace
