// Bookmarks from headings, a contents document for a series, and the link check, as a
// script uses them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "workspace.h"

namespace {

using nlohmann::json;

// Reads a file's bookmarks through info --json. A failing info is only recorded by EXPECT_EQ, so
// its output is still handed to json::parse.
json bookmarksOf(const Workspace& ws, const std::string& file) {
    const ProcessResult info = ws.tool({"info", "--json", file});
    EXPECT_EQ(info.status, 0) << info.err;
    return json::parse(info.out)["bookmarks"];
}

TEST(BookmarksFrom, ReadyRuleByNameOrAPatternBesidesGivenBookmarks) {
    Workspace ws;
    ws.write("in.txt", "# Café\ntext\n## Second ##\nmore # text\n");
    // Given bookmarks come first, then the headings the Markdown rule finds. Leading hashes and a
    // closing "##" are cut from the captions, and "more # text" is no heading because its hash is
    // not at the line start. In Windows-1252 é is one byte, so "# Café\n" takes 7 bytes and
    // "text\n" takes 5, which puts "## Second ##" at position 12.
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "md.pdb", "--bookmark", "Given@5", "--bookmarks-from", "Markdown"}).status, 0);
    EXPECT_EQ(bookmarksOf(ws, "md.pdb"), json::parse(R"([{"caption": "Given", "position": 5},
        {"caption": "Café", "position": 0}, {"caption": "Second", "position": 12}])"));

    // The pattern arrives as UTF-8 and matches the text's Windows-1252 bytes.
    ws.write("in.txt", "Chapitre – un\nLe début.\nChapitre – deux\n");
    // The en dash is one byte in Windows-1252, so "Chapitre – un\n" is 14 bytes and "Le début.\n"
    // is 10, which puts the second heading at 24. Each caption is the whole matched line.
    const ProcessResult made = ws.tool({"fromtext", "in.txt", "-o", "fr.pdb", "--bookmarks-from", "^Chapitre – "});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(bookmarksOf(ws, "fr.pdb"), json::parse(R"([{"caption": "Chapitre – un", "position": 0},
        {"caption": "Chapitre – deux", "position": 24}])"));
}

TEST(BookmarksFrom, APatternThatIsNoRegularExpressionIsAUsageError) {
    Workspace ws;
    ws.write("in.txt", "Chapter 1\n");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"fromtext", "in.txt", "-o", "out.pdb"}, {"split", "in.txt", "--dir", ".", "--name", "S"}}) {
        std::vector<std::string> args = command;
        // The unbalanced parenthesis makes the pattern invalid, and both fromtext and split must
        // refuse it with status 2.
        args.insert(args.end(), {"--bookmarks-from", "Chapter ("});
        const ProcessResult result = ws.tool(args);
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_NE(result.err.find("heading pattern \"Chapter (\" is not a regular expression"), std::string::npos)
            << result.err;
    }
    // Neither refused command left a file behind.
    EXPECT_EQ(ws.files(), std::vector<std::string>{"in.txt"});
}

// A text with carriage returns, carriage returns and line feeds, or line feeds gets a
// bookmark for each chapter line alike, made whole or cut into a series.
TEST(BookmarksFrom, EveryKindOfLineEndEndsAHeadingLine) {
    // The pattern "chapter" in lower case matches "Chapter", so matching here ignores case. The
    // second heading follows "Chapter 1" (9 bytes), "Hello" (5 bytes) and two line ends: 16 for LF
    // or CR, 18 for CR LF.
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd == "\r" ? "CR" : lineEnd == "\n" ? "LF" : "CR LF");
        Workspace ws;
        ws.write("in.txt", "Chapter 1" + lineEnd + "Hello" + lineEnd + "Chapter 2" + lineEnd);
        const json expected = {{{"caption", "Chapter 1"}, {"position", 0}},
                               {{"caption", "Chapter 2"}, {"position", 14 + 2 * lineEnd.size()}}};
        const ProcessResult made = ws.tool({"fromtext", "in.txt", "-o", "out.pdb", "--bookmarks-from", "chapter"});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(bookmarksOf(ws, "out.pdb"), expected);
        const ProcessResult split = ws.tool({"split", "in.txt", "--dir", ".", "--name", "S", "--bookmarks-from", "chapter"});
        ASSERT_EQ(split.status, 0) << split.err;
        const std::vector<std::string> parts = lines(split.out);
        // A text this short is cut into a single part, and that part must carry the same bookmarks
        // as the whole document.
        ASSERT_EQ(parts.size(), 1u) << split.out;
        EXPECT_EQ(bookmarksOf(ws, parts[0]), expected);
    }
}

// A novel cut into a series with a bookmark per chapter, a contents document for it, and
// the check of the folder: nothing broken, until a link is broken by hand.
TEST(Series, ContentsLinksLandAndTheCheckFindsTheOneBrokenByHand) {
    Workspace ws;
    std::string novel;
    // Nine chapters of about 9000 bytes each, so that a 10K limit cuts the novel into more than
    // four parts while each chapter keeps exactly one bookmark.
    for (int n = 1; n <= 9; ++n) novel += "Chapter " + std::to_string(n) + "\n\n" + mixedText(9000, n) + "\n";
    ws.write("novel.txt", novel);
    std::filesystem::create_directory(ws.path("books"));
    const ProcessResult split = ws.tool({"split", "novel.txt", "--dir", "books", "--name", "Novel", "--max-size",
                                         "10K", "--bookmarks-from", "chapter"});
    ASSERT_EQ(split.status, 0) << split.err;
    std::vector<std::string> parts = lines(split.out);
    ASSERT_GT(parts.size(), 4u);
    size_t bookmarks = 0;
    for (const std::string& part : parts) bookmarks += bookmarksOf(ws, part).size();
    EXPECT_EQ(bookmarks, 9u);

    std::vector<std::string> toc = {"toc"};
    toc.insert(toc.end(), parts.begin(), parts.end());
    // The toc command takes the parts in order and then the output and name options. Its text
    // lists each part's bookmark captions, one per line.
    toc.insert(toc.end(), {"-o", "books/Contents.pdb", "--name", "Novel Contents"});
    const ProcessResult made = ws.tool(toc);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ws.tool({"totext", "books/Contents.pdb"}).out,
              "Chapter 1\nChapter 2\nChapter 3\nChapter 4\nChapter 5\nChapter 6\nChapter 7\nChapter 8\nChapter 9\n");

    const ProcessResult fine = ws.tool({"links", "books"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    // The nine links of the contents document are counted across the parts plus the contents
    // document itself. The absence of "not on a bookmark" shows that every link lands on a chapter
    // bookmark.
    EXPECT_EQ(lines(fine.out).back(), "9 links in " + std::to_string(parts.size() + 1) + " documents, 0 broken");
    EXPECT_EQ(fine.out.find("not on a bookmark"), std::string::npos) << fine.out;

    ws.write("note.txt", "See chapter 10.");
    // The --link value reads as offset, length, target position and target document name. "Novel
    // Z" names no document in the folder, which raises the counts to 10 links, one of them broken,
    // in one more document.
    ASSERT_EQ(ws.tool({"fromtext", "note.txt", "-o", "books/Note.pdb", "--link", "4,10,0,Novel Z"}).status, 0);
    const ProcessResult broken = ws.tool({"links", "books"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("books/Note.pdb: offset 4 length 10 -> \"Novel Z\" position 0: broken: no such document\n"),
              std::string::npos)
        << broken.out;
    EXPECT_EQ(lines(broken.out).back(), "10 links in " + std::to_string(parts.size() + 2) + " documents, 1 broken");

    // In the JSON report a link is broken exactly when its state is noSuchDocument, and only then
    // does it have no targetFile.
    const json report = json::parse(ws.tool({"links", "--json", "books"}).out);
    EXPECT_EQ(report["broken"], 1);
    EXPECT_EQ(report["links"], 10);
    size_t fineLinks = 0;
    for (const json& doc : report["documents"])
        for (const json& link : doc["links"]) {
            fineLinks += link["state"] == "fine";
            EXPECT_EQ(link["broken"], link["state"] == "noSuchDocument");
            EXPECT_EQ(link["targetFile"].is_null(), link["state"] == "noSuchDocument");
        }
    EXPECT_EQ(fineLinks, 9u);
}

// The contents document is named after its file unless --name says otherwise; a part
// named like it, or missing, writes nothing and names the file.
TEST(Toc, NameAndRefusedSeries) {
    Workspace ws;
    ws.write("a.txt", "Chapter 1\ntext\n");
    ASSERT_EQ(ws.tool({"fromtext", "a.txt", "-o", "a.pdb", "--name", "Book A", "--bookmarks-from", "chapter"}).status, 0);
    // Without --name the contents document takes its name from its file, "Book Contents". The
    // single link covers the 9 bytes of "Chapter 1".
    ASSERT_EQ(ws.tool({"toc", "a.pdb", "-o", "Book Contents.pdb"}).status, 0);
    const json info = json::parse(ws.tool({"info", "--json", "Book Contents.pdb"}).out);
    EXPECT_EQ(info["name"], "Book Contents");
    EXPECT_EQ(info["links"], json::parse(R"([{"offset": 0, "length": 9, "targetPosition": 0, "targetDocument": "Book A"}])"));

    // "book a" differs from the part's name "Book A" only in case and is still refused. In both
    // cases c.pdb must not exist afterwards.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"toc", "a.pdb", "-o", "c.pdb", "--name", "book a"},
                                                 {"toc", "a.pdb", "missing.pdb", "-o", "c.pdb"}}) {
        const ProcessResult refused = ws.tool(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(args[2] == "missing.pdb" ? "missing.pdb" : "a.pdb: The document is named"),
                  std::string::npos)
            << refused.err;
        EXPECT_FALSE(ws.exists("c.pdb"));
    }
}

// A file that cannot be read is named on standard error and the others are still checked;
// a target past the end of its text and one on no bookmark are told apart.
TEST(Links, BadFilesAmongThemAndEveryKindOfLanding) {
    Workspace ws;
    ws.write("t.txt", std::string(100, 't'));
    // A 100-byte text with one bookmark at 50, against which the three links land fine, off a
    // bookmark and past the end.
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "t.pdb", "--name", "T", "--bookmark", "B@50"}).status, 0);
    ws.write("l.txt", std::string(20, 'l'));
    // The second link names "t", yet it resolves to t.pdb, whose document is named "T". Landing
    // beside a bookmark is reported but not counted as broken; only the landing at position 101 is
    // broken.
    ASSERT_EQ(ws.tool({"fromtext", "l.txt", "-o", "l.pdb", "--name", "L", "--link", "0,1,50,T", "--link",
                       "1,1,51,t", "--link", "2,1,101,T"}).status, 0);
    ws.write("junk.pdb", "not a Palm database at all, but long enough for a header: " + std::string(40, 'x'));
    const ProcessResult result = ws.tool({"links", "l.pdb", "junk.pdb", "t.pdb"});
    // junk.pdb is named on standard error and not counted, so the summary reports 2 documents, and
    // the status is 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "l.pdb: offset 0 length 1 -> \"T\" position 50 (t.pdb): fine\n"
              "l.pdb: offset 1 length 1 -> \"t\" position 51 (t.pdb): not on a bookmark\n"
              "l.pdb: offset 2 length 1 -> \"T\" position 101 (t.pdb): broken: past the end of the text (100 bytes)\n"
              "3 links in 2 documents, 1 broken\n");
    EXPECT_NE(result.err.find("quillet-tool: junk.pdb: "), std::string::npos) << result.err;

    const json report = json::parse(ws.tool({"links", "--json", "junk.pdb"}).out);
    // A file that cannot be read goes to "unchecked" rather than to "documents".
    EXPECT_EQ(report["unchecked"][0]["file"], "junk.pdb");
    EXPECT_TRUE(report["documents"].empty());
}

// Two files of one document name: both are named on standard error and in the JSON, the
// links reach the first, and the exit status tells that something needs a look.
TEST(Links, TwoFilesOfOneNameAreNamedTogether) {
    Workspace ws;
    ws.write("t.txt", std::string(100, 't'));
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "a.pdb", "--name", "T"}).status, 0);
    // Both files carry the name "T". The link in b.pdb resolves to a.pdb, the first of them given.
    ASSERT_EQ(ws.tool({"fromtext", "t.txt", "-o", "b.pdb", "--name", "T", "--link", "0,1,5,T"}).status, 0);
    const std::string warning =
        "quillet-tool: b.pdb: warning: 'b.pdb' carries the document name \"T\" of 'a.pdb': links to it go to 'a.pdb'.\n";

    const ProcessResult result = ws.tool({"links", "a.pdb", "b.pdb"});
    // Status 1 although no link is broken, because the shared name is reported.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, warning);
    EXPECT_EQ(result.out, "b.pdb: offset 0 length 1 -> \"T\" position 5 (a.pdb): not on a bookmark\n"
                          "1 link in 2 documents, 0 broken\n");

    const ProcessResult asJson = ws.tool({"links", "--json", "a.pdb", "b.pdb"});
    EXPECT_EQ(asJson.status, 1);
    const json report = json::parse(asJson.out);
    // The warning is attached only to the second file, the one whose name repeats an earlier one.
    EXPECT_TRUE(report["documents"][0]["warnings"].empty());
    EXPECT_EQ(report["documents"][1]["warnings"],
              json::array({"'b.pdb' carries the document name \"T\" of 'a.pdb': links to it go to 'a.pdb'."}));
}

}  // namespace
