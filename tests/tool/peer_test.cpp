// Our files against txt2pdbdoc, an independent PalmDOC writer and reader, and against
// the files other tools wrote.

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// Text lengths around the 4096-byte records. txt2pdbdoc cannot read the empty last
// record that a length of a multiple of 4096 gives, so those are left out.
class PeerRoundTrip : public ::testing::TestWithParam<size_t> {
protected:
    Workspace ws;
    // The length doubles as the seed, so each length gets its own content.
    const std::string text = mixedText(GetParam(), uint32_t(GetParam()));
};

TEST_P(PeerRoundTrip, Txt2pdbdocDecodesOurFile) {
    ws.write("in.txt", text);
    const ProcessResult written = ws.tool({"fromtext", "in.txt", "-o", "book.pdb"});
    ASSERT_EQ(written.status, 0) << written.err;
    // -d decodes book.pdb into back.txt.
    const ProcessResult decoded = ws.txt2pdbdoc({"-d", "book.pdb", "back.txt"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_TRUE(sameBytes(ws.read("back.txt"), text));
}

TEST_P(PeerRoundTrip, WeReadTxt2pdbdocFiles) {
    ws.write("in.txt", text);
    struct Mode {
        std::vector<std::string> options;
        int compression;
    };
    // -b keeps the bytes 0x00-0x08 and CR LF, which txt2pdbdoc strips otherwise.
    for (const Mode& mode : {Mode{{"-b"}, 2}, Mode{{"-b", "-c"}, 1}}) {
        SCOPED_TRACE("compression " + std::to_string(mode.compression));
        std::vector<std::string> args = mode.options;
        // The arguments after the options are the document name, the input text and the output
        // file.
        args.insert(args.end(), {"Peer book", "in.txt", "peer.pdb"});
        const ProcessResult peer = ws.txt2pdbdoc(args);
        ASSERT_EQ(peer.status, 0) << peer.err;

        const ProcessResult back = ws.tool({"totext", "peer.pdb"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(sameBytes(back.out, text));

        const ProcessResult info = ws.tool({"info", "--json", "peer.pdb"});
        ASSERT_EQ(info.status, 0) << info.err;
        const json j = json::parse(info.out);
        EXPECT_EQ(j["name"], "Peer book");
        EXPECT_EQ(j["compression"], mode.compression);
        EXPECT_EQ(j["textLength"], text.size());
    }
}

// 4095 stops one byte short of a record, 4097 spills one byte into a second, and 3 * 4096 + 1 puts
// one byte into a fourth.
INSTANTIATE_TEST_SUITE_P(Lengths, PeerRoundTrip, ::testing::Values(1, 300, 4095, 4097, 10000, 3 * 4096 + 1),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

struct FixtureCase {
    const char* file;
    const char* text;
    int compression;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class Fixtures : public ::testing::TestWithParam<FixtureCase> {
protected:
    Workspace ws;
};

TEST_P(Fixtures, ReadAsTheirWritersWroteThem) {
    const FixtureCase& c = GetParam();
    // The decoded text must equal the stored sample byte for byte. info must report the writer's
    // compression, and check must find nothing, printing no output and exiting 0.
    const ProcessResult text = ws.tool({"totext", fixture(c.file)});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(sameBytes(text.out, ws.read(fixture(c.text))));

    const ProcessResult info = ws.tool({"info", "--json", fixture(c.file)});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(json::parse(info.out)["compression"], c.compression);

    const ProcessResult check = ws.tool({"check", fixture(c.file)});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "");
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, Fixtures,
                         ::testing::Values(FixtureCase{"txt2pdbdoc-v2.pdb", "sample.txt", 2},
                                           FixtureCase{"txt2pdbdoc-v1.pdb", "sample.txt", 1},
                                           FixtureCase{"calibre-v2.pdb", "sample.txt", 2},
                                           FixtureCase{"calibre-8192.pdb", "sample-8192.txt", 2},
                                           FixtureCase{"peer-bookmarks-v2.pdb", "sample.txt", 2},
                                           FixtureCase{"peer-plain-v1.pdb", "sample.txt", 1}),
                         [](const auto& info) { return testName(info.param.file); });

TEST(FixtureBookmarks, InfoListsThemInFileOrder) {
    const std::string file = fixture("peer-bookmarks-v2.pdb");
    Workspace ws;
    const ProcessResult info = ws.tool({"info", "--json", file});
    ASSERT_EQ(info.status, 0) << info.err;
    // Expected in the order the file stores them rather than sorted by position: "Sixteen
    // chars!!!" at 4096 comes after 9990. Its caption is sixteen characters long.
    const json expected = json::parse(R"([
        {"caption": "Start", "position": 0},
        {"caption": "Second line", "position": 58},
        {"caption": "Near the end", "position": 9990},
        {"caption": "Sixteen chars!!!", "position": 4096}])");
    const json j = json::parse(info.out);
    EXPECT_EQ(j["bookmarks"], expected);
    EXPECT_EQ(j["links"], json::array());
    // The file field repeats the path as it was given to info.
    EXPECT_EQ(j["file"], file);
}

}  // namespace
