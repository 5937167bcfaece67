// fromtext and split read text files in the encoding asked for, detected by default, and
// warn about characters that the documents cannot hold.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// “Café” – naïve, 5 €, 中 (U+4E2D) and 😀 (U+1F600) lie outside Windows-1252.
const std::string kUtf8Text = "\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x93 na\xC3\xAFve, 5 \xE2\x82\xAC, "
                              "\xE4\xB8\xAD \xF0\x9F\x98\x80\r\n";
// The expected stored text: each character Windows-1252 holds becomes its one byte, and the two it
// cannot hold each become "?", which kWarning counts.
const std::string kAnsiText = "\x93" "Caf\xE9\x94 \x96 na\xEFve, 5 \x80, ? ?\r\n";
const std::string kWarning = "quillet-tool: in.txt: warning: 2 characters could not be stored in the document and "
                             "were replaced by \"?\".\n";

// By default and with detect, UTF-8 input is converted; a leading byte order mark is dropped, as
// the third case shows. windows-1252 takes the bytes as they are, with no warning. Input that is
// not valid UTF-8 is detected and kept as it is. Forcing utf-8 on mixed input turns the lone
// invalid byte into "?", counted as one character.
TEST(Encoding, FromTextReadsTheTextInTheEncodingAskedFor) {
    const struct {
        std::vector<std::string> option;
        std::string source;
        std::string text;
        std::string err;
    } cases[] = {
        {{}, kUtf8Text, kAnsiText, kWarning},
        {{"--encoding", "detect"}, kUtf8Text, kAnsiText, kWarning},
        {{"--encoding", "UTF-8"}, "\xEF\xBB\xBF" + kUtf8Text, kAnsiText, kWarning},
        {{"--encoding", "windows-1252"}, kUtf8Text, kUtf8Text, ""},
        {{}, kAnsiText, kAnsiText, ""},
        {{"--encoding", "utf-8"}, "caf\xC3\xA9 caf\xE9", "caf\xE9 caf?",
         "quillet-tool: in.txt: warning: 1 character could not be stored in the document and was replaced by "
         "\"?\".\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.option) shown += " " + a;
        SCOPED_TRACE("fromtext" + shown);
        Workspace ws;
        ws.write("in.txt", c.source);
        std::vector<std::string> args = {"fromtext", "in.txt", "-o", "out.pdb"};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const ProcessResult r = ws.tool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(sameBytes(ws.tool({"totext", "out.pdb"}).out, c.text));
    }
}

// Bookmark and link positions count the bytes of the converted text.
TEST(Encoding, FromTextPositionsCountTheConvertedText) {
    Workspace ws;
    std::string source;
    for (int i = 0; i < 10; ++i) source += "\xC3\xA9";
    ws.write("in.txt", source);
    EXPECT_EQ(ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--bookmark", "End@10", "--link", "8,2,0,Self"}).status,
              0);
    EXPECT_EQ(json::parse(ws.tool({"info", "--json", "out.pdb"}).out)["textLength"], 10);
    EXPECT_EQ(ws.tool({"fromtext", "in.txt", "-o", "late.pdb", "--bookmark", "End@11"}).status, 2);
    EXPECT_FALSE(ws.exists("late.pdb"));
}

// A UTF-8 file of 4096 two-byte letters fills one record once converted, two when its
// bytes are taken as they are.
TEST(Encoding, SplitCutsTheConvertedText) {
    std::string source;
    // Index 100 takes a four-byte character instead, which cannot be stored and becomes "?" once
    // converted.
    for (int i = 0; i < 4096; ++i) source += i == 100 ? "\xF0\x9F\x98\x80" : "\xC3\xA9";
    std::string converted(4096, '\xE9');
    converted[100] = '?';
    const struct {
        const char* encoding;
        std::string text;
        int records;
        std::string err;
    } cases[] = {
        {nullptr, converted, 1,
         "quillet-tool: in.txt: warning: 1 character could not be stored in the document and was replaced by "
         "\"?\".\n"},
        {"windows-1252", source, 3, ""},
    };
    // Taken as they are, the 4095 × 2 + 4 = 8194 bytes need three records of 4096; converted, the
    // 4096 bytes fill exactly one. Either way, everything fits one file under the default size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding ? c.encoding : "(default)");
        Workspace ws;
        ws.write("in.txt", source);
        std::filesystem::create_directory(ws.path("out"));
        std::vector<std::string> args = {"split", "in.txt", "--dir", "out", "--name", "Base"};
        if (c.encoding) args.insert(args.end(), {"--encoding", c.encoding});
        const ProcessResult r = ws.tool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "out/Base A.pdb\n");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(sameBytes(ws.tool({"totext", "out/Base A.pdb"}).out, c.text));
        EXPECT_EQ(json::parse(ws.tool({"info", "--json", "out/Base A.pdb"}).out)["textRecords"], c.records);
    }
}

// Unknown encoding names, the empty one included, are usage errors with status 2 that leave only
// in.txt. Each command's help lists the three choices.
TEST(Encoding, UnknownEncodingIsAUsageErrorAndHelpNamesTheChoices) {
    Workspace ws;
    ws.write("in.txt", "text");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fromtext", "in.txt", "-o", "out.pdb", "--encoding", "latin-9"},
          {"split", "in.txt", "--dir", ".", "--name", "Base", "--encoding", ""}}) {
        SCOPED_TRACE(args[0]);
        const ProcessResult r = ws.tool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
        EXPECT_EQ(ws.files(), std::vector<std::string>{"in.txt"});
    }
    for (const char* command : {"fromtext", "split"}) {
        const ProcessResult help = ws.tool({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--encoding"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("detect|utf-8|windows-1252"), std::string::npos) << help.out;
    }
}

}  // namespace
