// Renaming link targets in place: which stored targets match, what the rewritten field
// holds, and that nothing else in any file changes.

#include <chrono>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/link_rename.h"
#include "test_support.h"

namespace {

using namespace coretest;

// The target field is always 32 bytes. A shorter name is followed by one NUL and then blanks, so
// "New" gives 3 + 1 + 28 = 32 and the empty name gives a NUL and 31 blanks. A name of exactly 32
// characters fills the field with no NUL, and a longer one is cut to its first 32 characters.
TEST(Rename, TargetFieldIsTheNameANulAndBlanks) {
    // The three lengths sit around the field's size: 31 leaves room for the NUL alone, 32 leaves
    // none, and 40 has to be cut.
    const std::string n31(31, 'n'), n32(32, 'n'), n40(40, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {"New", std::string("New\0", 4) + std::string(28, ' ')},
        {"", std::string(1, '\0') + std::string(31, ' ')},
        {n31, n31 + std::string(1, '\0')},
        {n32, n32},
        {n40, n32},
    };
    // The name is streamed into the message so that a failing case shows which input produced it.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(pdb::linkTargetField(name), expected) << name;
}

// A file with one link to the stored target, between records that must never change.
struct LinkFile {
    // The complete file as built, before any rename has touched it.
    Bytes bytes;
    size_t targetFieldAt;   // where the tested link's target field lies
};

// The link under test lies between a bookmark named like the old target and a second link to
// "Other". A rename that reaches past its own field would show up as a change in one of those two
// records. The marker is a 16-byte field, so a caller can write it in another form.
LinkFile fileWithTarget(const Bytes& storedTarget, const Bytes& marker = field(pdb::kLinkMarker, 16)) {
    RawPdb pdb = RawPdb::withText(proseText(5000, 1));
    pdb.otherRecords = {
        bookmarkRecord("Old", 5),                       // a bookmark named like the target
        linkRecordRaw(1, 2, 3, storedTarget, marker),
        linkRecord(4, 5, 6, "Other"),
    };
    LinkFile f{pdb.build(), 0};
    // With k text records, the link under test is record k + 2: one record before the text, then
    // the k text records, then the bookmark. Its target field starts 28 bytes into that record.
    f.targetFieldAt = recordOffset(f.bytes, 1 + int(pdb.textRecords.size()) + 1) + 28;
    return f;
}

// Because the file is taken by value, the caller's bytes stay untouched and can still serve as the
// unchanged expectation.
Bytes withField(Bytes file, size_t at, const std::string& fieldText) {
    std::copy(fieldText.begin(), fieldText.end(), file.begin() + long(at));
    return file;
}

// A stored target matches when it equals the old name apart from case and any blanks around it.
// Comparison stops at the first NUL, so bytes after it are ignored. A different length, an extra
// leading character, a blank inside the name or an empty field does not match.
TEST(Rename, RewritesMatchingTargetsOnlyAndNothingElse) {
    struct Case {
        const char* what;
        Bytes stored;
        bool matches;
    } cases[] = {
        {"same name", field("Old", 32), true},
        {"upper case", field("OLD", 32), true},
        {"lower case", field("old", 32), true},
        {"blanks around", field("  Old  ", 32), true},
        {"blanks after the NUL", toBytes(std::string("Old\0", 4) + std::string(28, ' ')), true},
        {"blanks filling the field", field("Old", 32, ' '), true},
        {"bytes after the NUL", toBytes(std::string("Old\0junk", 8) + std::string(24, '\0')), true},
        {"one character more", field("Olde", 32), false},
        {"one character less", field("Ol", 32), false},
        {"a prefix", field("xOld", 32), false},
        {"a blank inside", field("O ld", 32), false},
        {"empty", field("", 32), false},
    };
    // One path is reused for every case, and each case writes its own fresh file there first, so
    // no case sees what an earlier one left behind.
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkFile f = fileWithTarget(c.stored);
        writeFile(path, f.bytes);
        // The rename succeeds whether or not anything matched; only the file's bytes tell the two
        // outcomes apart.
        ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "Old", "New")));
        // On a match, exactly the 32 target-field bytes differ from the original file. Every other
        // byte, the look-alike bookmark included, must stay equal.
        const Bytes expected = c.matches ? withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("New")) : f.bytes;
        EXPECT_TRUE(readFile(path) == expected) << "the file is not as expected";
    }
}

TEST(Rename, ComparesLettersOfTheCodePageWithoutCase) {
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    // The stored target is in upper case and the old name below is given in lower case, so a match
    // needs case folding of letters beyond ASCII.
    const LinkFile f = fileWithTarget(field("\xc9T\xc9", 32));     // ÉTÉ
    writeFile(path, f.bytes);
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "\xe9t\xe9", "Summer")));
    EXPECT_TRUE(readFile(path) == withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("Summer")));
}

// Blanks are trimmed from the stored target but not from the old name. " Old" therefore matches
// nothing and the file keeps every byte.
TEST(Rename, OldNameIsComparedAsGiven) {
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    const LinkFile f = fileWithTarget(field("Old", 32));
    writeFile(path, f.bytes);
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, " Old", "New")));
    EXPECT_TRUE(readFile(path) == f.bytes);
}

TEST(Rename, MarkerInAnyCaseWithBlanksIsALink) {
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    // The marker here differs from kLinkMarker in case and has blanks around it, yet the record
    // must still be treated as a link and renamed.
    const LinkFile f = fileWithTarget(field("Old", 32), field("  quillet LINK  ", 16));
    writeFile(path, f.bytes);
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "Old", "New")));
    EXPECT_TRUE(readFile(path) == withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("New")));
}

// A link record cut short reads its target on into the next record; only the part of
// the field inside the link record is rewritten, so the next record keeps its bytes.
TEST(Rename, RewritesAFieldOnlyAsFarAsItsRecordGoes) {
    const Bytes link = linkRecord(1, 2, 3, "Old");
    // The record is cut to 40 bytes, so only 40 - 28 = 12 bytes of its target field lie inside it.
    // Those 12 bytes are all that may change; the 12-character substring below is what the rename
    // should write.
    const Bytes shortLink(link.begin(), link.begin() + 40);
    RawPdb pdb = RawPdb::withText(proseText(300, 4));
    pdb.otherRecords = {shortLink, bookmarkRecord("Next", 7)};
    const Bytes before = pdb.build();
    // Index 2 assumes the 300-character text takes a single record, which places the short link
    // directly after it.
    const size_t fieldAt = recordOffset(before, 2) + 28;
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    writeFile(path, before);
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "Old", "New")));
    const std::string field = pdb::linkTargetField("New");
    EXPECT_TRUE(readFile(path) == withField(before, fieldAt, field.substr(0, 12)));
}

// Text records are never links, even when their bytes look like one.
TEST(Rename, TextThatLooksLikeALinkIsLeftAlone) {
    const Bytes lookalike = linkRecord(1, 2, 3, "Old");
    // The text starts with the exact bytes of a link record targeting "Old", yet it stays text.
    RawPdb pdb = RawPdb::withText(toString(lookalike) + proseText(100, 2), 1);
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    writeFile(path, pdb.build());
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "Old", "New")));
    // The comparison is against a second build, so this relies on build producing the same bytes
    // each time.
    EXPECT_TRUE(readFile(path) == pdb.build());
}

// The rewritten field reads back as the new name: blanks after a NUL, or no NUL at all.
TEST(Rename, NewNamesOf31And32CharactersReadBack) {
    TempDir dir;
    const std::string path = dir.file("doc.pdb");
    // Lengths 31 and 32 test the two field forms that have no trailing blanks. Each name ends in
    // 'N', so losing its last character would show in the read-back.
    for (size_t length : {3, 31, 32}) {
        SCOPED_TRACE(length);
        const std::string newName = std::string(length - 1, 'n') + "N";
        pdb::Document doc;
        doc.name = "Doc";
        doc.text = proseText(300, 3);
        doc.links = {{10, 5, 0, "Old"}, {20, 5, 0, "Other"}};
        ASSERT_TRUE(succeeded(pdb::writeDocument(path, doc)));
        ASSERT_TRUE(succeeded(pdb::renameLinkTargets({path}, "Old", newName)));
        auto read = pdb::readDocument(path);
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.links.at(0).targetDocument, newName);
        // The second link, to "Other", must read back unchanged after the first one is renamed.
        EXPECT_EQ(read->document.links.at(1).targetDocument, "Other");
    }
}

// ---------------------------------------------------------------- several files

TEST(Rename, ProcessesEveryPathAndPassesEmptyOnesOver) {
    TempDir dir;
    const LinkFile f = fileWithTarget(field("Old", 32));
    const Bytes renamed = withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("New"));
    writeFile(dir.file("a.pdb"), f.bytes);
    writeFile(dir.file("b.pdb"), f.bytes);
    // The empty path in the middle is passed over without failing the call, and the files on both
    // sides of it are renamed.
    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({dir.file("a.pdb"), "", dir.file("b.pdb")}, "Old", "New")));
    EXPECT_TRUE(readFile(dir.file("a.pdb")) == renamed);
    EXPECT_TRUE(readFile(dir.file("b.pdb")) == renamed);
}

// A file that cannot be read or written leaves every file as it was, the files before it
// included, and the failure names it.
TEST(Rename, AFailingFileLeavesEveryFileAsItWas) {
    const LinkFile f = fileWithTarget(field("Old", 32));
    Bytes broken = f.bytes;
    // Cutting the file to 90 bytes makes reading it run past its end, which gives errPastEnd.
    broken.resize(90);

    enum class Second { Missing, Cut, ReadOnly };
    struct Case {
        const char* what;
        Second second;
        int expected;
    } cases[] = {
        {"missing file", Second::Missing, pdb::errFileNotFound},
        {"cut file", Second::Cut, pdb::errPastEnd},
        {"read-only file", Second::ReadOnly, pdb::errPermission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir.file("a.pdb"), f.bytes);
        writeFile(dir.file("c.pdb"), f.bytes);
        if (c.second == Second::Cut) writeFile(dir.file("b.pdb"), broken);
        if (c.second == Second::ReadOnly) {
            writeFile(dir.file("b.pdb"), f.bytes);
            // This file can be read and does hold a matching link, but it cannot be written, so
            // the rename fails with errPermission.
            fs::permissions(dir.file("b.pdb"), fs::perms::owner_read);
        }
        auto result = pdb::renameLinkTargets({dir.file("a.pdb"), dir.file("b.pdb"), dir.file("c.pdb")}, "Old", "New");
        ASSERT_TRUE(failsWith(result, c.expected));
        EXPECT_EQ(result.error().source, dir.file("b.pdb"));
        EXPECT_NE(result.error().description.find("No file was written."), std::string::npos)
            << result.error().description;
        // No file is reported as changed: a.pdb comes before the failing file, yet it is left as
        // it was.
        EXPECT_TRUE(result.error().changedFiles.empty());
        EXPECT_TRUE(readFile(dir.file("a.pdb")) == f.bytes) << "an earlier file was changed";
        EXPECT_TRUE(readFile(dir.file("c.pdb")) == f.bytes) << "a later file was changed";
        if (c.second == Second::Missing) {
            // The folder listing shows that the missing file was not created and that nothing else
            // was left in the folder.
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.pdb", "c.pdb"})) << "a missing file was created";
        } else {
            EXPECT_TRUE(readFile(dir.file("b.pdb")) == (c.second == Second::Cut ? broken : f.bytes));
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.pdb", "b.pdb", "c.pdb"}));
        }
    }
}

// Asked to pass over what it cannot read, the rename changes every other file, and names
// each file it passed over once, with its failure, in the order given; a file it can read
// but not write still fails the whole.
TEST(Rename, FilesThatCannotBeReadArePassedOverAndNamedWhenAskedFor) {
    const LinkFile f = fileWithTarget(field("Old", 32));
    const Bytes renamed = withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("New"));
    TempDir dir;
    writeFile(dir.file("a.pdb"), f.bytes);
    // cut.pdb is in the folder but not in the list of paths; it is reported all the same.
    writeFile(dir.file("cut.pdb"), Bytes(f.bytes.begin(), f.bytes.begin() + 90));
    writeFile(dir.file("empty.pdb"), Bytes());
    writeFile(dir.file("c.pdb"), f.bytes);
    std::vector<pdb::Error> unreadable;
    // empty.pdb is both in the folder and in the list, and missing.pdb is only in the list. The
    // expected report below names empty.pdb once and gives the three files in the order cut,
    // empty, missing.
    ASSERT_TRUE(succeeded(pdb::renameLinkTargetsInFolder(dir.str(), "Old", "New",
                                                         {dir.file("missing.pdb"), dir.file("empty.pdb")},
                                                         &unreadable)));
    EXPECT_TRUE(readFile(dir.file("a.pdb")) == renamed);
    EXPECT_TRUE(readFile(dir.file("c.pdb")) == renamed);
    std::vector<std::pair<std::string, int>> named;
    for (const pdb::Error& e : unreadable) named.emplace_back(e.source, e.number);
    EXPECT_EQ(named, (std::vector<std::pair<std::string, int>>{{dir.file("cut.pdb"), pdb::errPastEnd},
                                                                {dir.file("empty.pdb"), pdb::errPastEnd},
                                                                {dir.file("missing.pdb"), pdb::errFileNotFound}}));
    // The empty file was passed over, not written, so it still has no bytes.
    EXPECT_EQ(readFile(dir.file("empty.pdb")).size(), 0u);

    writeFile(dir.file("a.pdb"), f.bytes);
    writeFile(dir.file("c.pdb"), f.bytes);
    // Now c.pdb holds a matching link but cannot be written. Passing over unreadable files does
    // not cover this, so the whole call fails and a.pdb keeps its old bytes.
    fs::permissions(dir.file("c.pdb"), fs::perms::owner_read);
    unreadable.clear();
    EXPECT_TRUE(failsWith(pdb::renameLinkTargetsInFolder(dir.str(), "Old", "New", {}, &unreadable),
                          pdb::errPermission));
    EXPECT_TRUE(readFile(dir.file("a.pdb")) == f.bytes);
}

// A file listed twice, by one path or through a symbolic link, is renamed once.
TEST(Rename, AFileListedTwiceIsWrittenOnce) {
    TempDir dir;
    const LinkFile f = fileWithTarget(field("Old", 32));
    writeFile(dir.file("a.pdb"), f.bytes);
    fs::create_symlink(dir.file("a.pdb"), dir.file("link.pdb"));
    ASSERT_TRUE(succeeded(
        pdb::renameLinkTargets({dir.file("a.pdb"), dir.file("a.pdb"), dir.file("link.pdb")}, "Old", "New")));
    EXPECT_TRUE(readFile(dir.file("a.pdb")) == withField(f.bytes, f.targetFieldAt, pdb::linkTargetField("New")));
    // link.pdb must still be a symbolic link afterwards, so the rename writes through it to a.pdb
    // instead of replacing the link itself.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.pdb")));
}

// A file without a matching link is only read: a read-only one is no failure, and no
// file's modification time moves.
TEST(Rename, FilesWithoutMatchingLinksAreOnlyRead) {
    TempDir dir;
    const LinkFile f = fileWithTarget(field("Unrelated", 32));
    writeFile(dir.file("ro.pdb"), f.bytes);
    writeFile(dir.file("rw.pdb"), f.bytes);
    // Both files are dated a day back, so an unchanged modification time proves that neither file
    // was written.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(dir.file("rw.pdb"), past);
    fs::last_write_time(dir.file("ro.pdb"), past);
    fs::permissions(dir.file("ro.pdb"), fs::perms::owner_read | fs::perms::group_read);

    ASSERT_TRUE(succeeded(pdb::renameLinkTargets({dir.file("ro.pdb"), dir.file("rw.pdb")}, "Old", "New")));
    for (const char* name : {"ro.pdb", "rw.pdb"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readFile(dir.file(name)) == f.bytes);
        EXPECT_EQ(fs::last_write_time(dir.file(name)), past);
    }
    // The read-only file keeps its exact permissions; the rename does not change them in order to
    // get its work done.
    EXPECT_EQ(permissionsOf(dir.file("ro.pdb")), fs::perms::owner_read | fs::perms::group_read);
}

}  // namespace
