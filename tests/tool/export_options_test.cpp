// export's --title and --language as a user gives them: a language that is no language
// tag is a usage error that writes nothing, an empty one is the default, and a title in
// ill-formed UTF-8 is mended with a warning.

#include <gtest/gtest.h>

#include "workspace.h"

namespace {

// The three UTF-8 bytes of U+FFFD, the replacement character that the warning case expects once
// for each bad character of the title.
const char* const kFffd = "\xEF\xBF\xBD";

// Each refused language is tried against an existing page, kept.html, and against a file that does
// not exist yet, new.epub. Because the snapshot must be unchanged afterwards, a refusal may
// neither overwrite the old page nor leave a new file behind. Exit status 2 marks a usage error.
TEST(ExportOptions, LanguagesThatAreNoTagsAreRefusedAndWriteNothing) {
    Workspace ws;
    ws.write("t.txt", "Some text.");
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "t.pdb"}).status, 0);
    ws.write("kept.html", "an older page");
    const struct {
        std::string language;
        // How the error line shows the language: the byte 0xFF and the line feed appear escaped,
        // and the rest appears as given.
        std::string shown;
    } cases[] = {{"en_US", "en_US"}, {"english!", "english!"}, {"\xFF", "\\xFF"}, {"en\n", "en\\n"}, {" ", " "}};
    for (const auto& c : cases) {
        for (const char* out : {"kept.html", "new.epub"}) {
            SCOPED_TRACE(c.shown + " to " + out);
            const std::vector<std::string> before = ws.snapshot();
            const ProcessResult refused = ws.tool({"export", "t.pdb", "-o", out, "--language", c.language});
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.err,
                      "quillet-tool: --language " + c.shown + ": give a language tag such as en, fr-CA or pt-BR\n");
            EXPECT_EQ(ws.snapshot(), before);
        }
    }
}

TEST(ExportOptions, AnEmptyLanguageIsTheDefaultAndAnIllFormedTitleIsMended) {
    Workspace ws;
    ws.write("t.txt", "Some text.");
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "t.pdb"}).status, 0);
    // In the third case, 0xFF, the lone lead byte 0xC3 (followed by a space) and the control 0x01
    // each become one U+FFFD, hence "3 characters". A title of only a space and a tab is not used,
    // and the page carries t.
    const struct {
        std::vector<std::string> options;
        std::string head;       // what the page starts with after its doctype
        std::string warning;
    } cases[] = {
        {{"--language", ""}, "<html lang=\"en\">", ""},
        {{"--language", "fr-CA", "--title", "Caf\xC3\xA9"}, "<html lang=\"fr-CA\">\n<head>\n<meta charset=\"utf-8\">\n"
                                                             "<title>Caf\xC3\xA9</title>", ""},
        {{"--title", "Bad \xFF\xC3 title\x01"},
         std::string("<title>Bad ") + kFffd + kFffd + " title" + kFffd + "</title>",
         "quillet-tool: out.html: warning: 3 characters of the title are ill-formed UTF-8 or control characters and "
         "were replaced by U+FFFD\n"},
        {{"--title", " \t"}, "<title>t</title>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        std::vector<std::string> args = {"export", "t.pdb", "-o", "out.html"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult exported = ws.tool(args);
        EXPECT_EQ(exported.status, 0);
        EXPECT_EQ(exported.err, c.warning);
        // The head is sought anywhere in the page, so a case need give only the part it cares
        // about.
        EXPECT_NE(ws.read("out.html").find(c.head), std::string::npos) << ws.read("out.html");
    }
}

}  // namespace
