// Links in other documents that follow the edits of the document they point into, and
// renaming over a folder: which records change, to what, and all files or none.

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "WriteFault.h"
#include "core/document.h"
#include "core/contents.h"
#include "core/link_check.h"
#include "core/link_follow.h"
#include "core/link_rename.h"
#include "core/link_targets.h"
#include "core/splitter.h"
#include "mark_reference.h"
#include "test_support.h"

namespace {

using namespace coretest;

pdb::Document document(const std::string& name, size_t length, std::vector<pdb::Link> links,
                       std::vector<pdb::Bookmark> bookmarks = {}) {
    return {name, proseText(length, uint32_t(length)), std::move(bookmarks), std::move(links)};
}

pdb::ReadDocument readBack(const std::string& path) {
    auto read = pdb::readDocument(path);
    EXPECT_TRUE(succeeded(read));
    return read.ok() ? *read : pdb::ReadDocument{};
}

// Where the reference, which moves marks literally on the characters of the text, takes
// each of `targets` (positions in a text of `length`) through `changes`.
std::vector<int32_t> referenceTargets(const std::vector<int32_t>& targets, int32_t length,
                                      const std::vector<pdb::TextChange>& changes) {
    // Each link sits on the end of the text, which is never deleted, so that all stay.
    std::vector<pdb::Link> own;
    for (int32_t t : targets) own.push_back({length, 1, t, "T"});
    MarkModel marks({}, own, "T");
    for (const pdb::TextChange& change : changes) {
        Reference reference(size_t(length), marks);
        reference.apply(change);
        marks = reference.moved(marks);
        length += int32_t(change.lengthChange());
    }
    std::vector<int32_t> moved;
    for (const pdb::Link& l : marks.links()) moved.push_back(l.targetPosition);
    return moved;
}

// Random edits of a target document "T", and three documents linking to it, to another
// document, and (one of them) to itself. After the move every link to T lands where the
// reference takes its target, and nothing else of any file changed; T's own file is
// left alone.
TEST(FollowLinks, TargetsMoveAsTheirCharactersMove) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        const int32_t length = pick(1, 60);
        std::vector<pdb::TextChange> changes;
        int32_t now = length;
        for (int step = pick(1, 5); step > 0; --step) {
            const int at = pick(0, now);
            if (pick(0, 2) > 0) {
                changes.push_back(pdb::TextChange::edit(at, pick(0, now - at), pick(0, 4)));
            } else {
                // Several occurrences of one stretch, as a Replace All finds them.
                pdb::TextChange batch{{}, pick(1, 3), pick(0, 4)};
                for (int p = pick(0, 3); p + batch.removed <= now; p += batch.removed + pick(0, 4))
                    batch.positions.push_back(p);
                changes.push_back(batch);
            }
            now += int32_t(changes.back().lengthChange());
        }

        TempDir dir;
        const char* spellings[] = {"T", "t", "  T  "};
        std::vector<std::vector<int32_t>> targets(3);
        for (int d = 0; d < 3; ++d) {
            std::vector<pdb::Link> links;
            for (int k = pick(1, 6); k > 0; --k) {
                const int32_t target = pick(0, length);
                links.push_back({k, 1, target, spellings[pick(0, 2)]});
                targets[size_t(d)].push_back(target);
                links.push_back({k + 1, 1, target, "Other"});
            }
            if (d == 0) links.push_back({0, 1, 3, "L0"});
            ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("l" + std::to_string(d) + ".pdb"),
                                                     document("L" + std::to_string(d), 100, links))));
        }
        ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("t.pdb"), document("T", size_t(length), {{0, 1, 1, "T"}}))));
        const Bytes targetFile = readFile(dir.file("t.pdb"));
        std::vector<pdb::ReadDocument> before;
        for (int d = 0; d < 3; ++d) before.push_back(readBack(dir.file("l" + std::to_string(d) + ".pdb")));

        ASSERT_TRUE(succeeded(pdb::moveLinkTargetsInFolder(dir.str(), "T", pdb::positionMapThrough({changes.begin(), changes.end()}))));

        EXPECT_TRUE(readFile(dir.file("t.pdb")) == targetFile);
        for (int d = 0; d < 3; ++d) {
            pdb::ReadDocument after = readBack(dir.file("l" + std::to_string(d) + ".pdb"));
            const std::vector<int32_t> expected = referenceTargets(targets[size_t(d)], length, changes);
            std::vector<int32_t> moved;
            for (pdb::Link& l : after.document.links)
                if (pdb::namesDocument(l.targetDocument, "T")) moved.push_back(std::exchange(l.targetPosition, 0));
            for (pdb::Link& l : before[size_t(d)].document.links)
                if (pdb::namesDocument(l.targetDocument, "T")) l.targetPosition = 0;
            EXPECT_EQ(moved, expected) << "document " << d;
            EXPECT_EQ(after.document.links, before[size_t(d)].document.links) << "other fields changed";
            EXPECT_TRUE(after.document.text == before[size_t(d)].document.text);
            EXPECT_EQ(after.document.bookmarks, before[size_t(d)].document.bookmarks);
        }
    }
}

// A series with a bookmark per chapter and a contents document; chapter 1 is edited (its
// start deleted, words typed and replaced), which moves the later bookmarks of its file
// through the mark model, and the file is saved. Once the contents links follow, each
// still lands on the bookmark whose caption its line shows.
TEST(FollowLinks, ContentsLinksStillLandAfterAnEditMovesTheBookmarks) {
    TempDir dir;
    std::string source;
    for (int n = 1; n <= 6; ++n) source += "Chapter " + std::to_string(n) + "\n" + proseText(20000, n) + "\n";
    writeFile(dir.file("novel.txt"), toBytes(source));
    auto parts = pdb::splitTextFile(dir.file("novel.txt"), dir.str(), "Novel", 40 * 1024, pdb::TextEncoding::Detect,
                                    nullptr, {}, pdb::readyHeadingRule("chapter"));
    ASSERT_TRUE(succeeded(parts));
    ASSERT_GT(parts->size(), 1u);
    auto contents = pdb::seriesContents(*parts, "Contents");
    ASSERT_TRUE(succeeded(contents));
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("contents.pdb"), *contents)));

    pdb::ReadDocument first = readBack(parts->at(0));
    ASSERT_GE(first.document.bookmarks.size(), 3u);
    MarkModel marks(first.document.bookmarks, first.document.links, first.document.name);
    const std::vector<pdb::TextChange> edits = {pdb::TextChange::edit(10, 500, 0), pdb::TextChange::edit(3000, 0, 77),
                                                pdb::TextChange{{100, 200, 300}, 5, 9}};
    std::string& text = first.document.text;
    for (const pdb::TextChange& edit : edits) {
        for (size_t i = 0; i < edit.positions.size(); ++i)
            text.replace(size_t(edit.positionAfter(i)), size_t(edit.removed), std::string(size_t(edit.added), '*'));
        marks.apply(edit);
    }
    first.document.bookmarks = marks.bookmarks();
    ASSERT_TRUE(succeeded(pdb::writeDocument(parts->at(0), first.document)));
    ASSERT_TRUE(succeeded(pdb::moveLinkTargetsInFolder(dir.str(), first.document.name, pdb::positionMapThrough({edits.begin(), edits.end()}))));

    const pdb::LinkCheck check = pdb::checkLinks({dir.str()});
    const std::string lines = readBack(dir.file("contents.pdb")).document.text;
    size_t landed = 0;
    for (const pdb::CheckedLink& checked : check.links) {
        ASSERT_EQ(checked.state, pdb::LinkState::Fine);
        const pdb::Link& link = check.documents[checked.document].links[checked.link];
        for (const pdb::Bookmark& b : check.documents[checked.target].bookmarks)
            if (b.position == link.targetPosition) {
                EXPECT_EQ(lines.substr(size_t(link.offset), size_t(link.length)), b.caption);
                ++landed;
            }
    }
    EXPECT_EQ(landed, 6u);
}

// A file none of whose targets move, or with no link to the document, is only read.
TEST(FollowLinks, FilesWhoseTargetsStayAreNotWritten) {
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("before.pdb"), document("A", 100, {{0, 2, 5, "T"}}))));
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("other.pdb"), document("B", 100, {{0, 2, 50, "U"}}))));
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* name : {"before.pdb", "other.pdb"}) fs::last_write_time(dir.file(name), past);
    fs::permissions(dir.file("before.pdb"), fs::perms::owner_read);
    ASSERT_TRUE(succeeded(pdb::moveLinkTargets({dir.file("before.pdb"), dir.file("other.pdb")}, "T",
                                               pdb::positionMapThrough({pdb::TextChange::edit(40, 0, 9)}))));
    for (const char* name : {"before.pdb", "other.pdb"}) EXPECT_EQ(fs::last_write_time(dir.file(name)), past) << name;
}

// A failure at any step leaves every file as it was: a file that cannot be read (named,
// nothing written), a read-only file (refused before writing), flushes that fail once
// the new contents are written beside their files (nothing put in place).
TEST(FollowLinks, AFailureLeavesEveryFileAsItWas) {
    enum class Fault { CutFile, ReadOnly, Flush };
    for (const Fault fault : {Fault::CutFile, Fault::ReadOnly, Fault::Flush}) {
        SCOPED_TRACE(int(fault));
        TempDir dir;
        std::vector<std::string> paths;
        for (int d = 0; d < 4; ++d) {
            paths.push_back(dir.file("d" + std::to_string(d) + ".pdb"));
            ASSERT_TRUE(succeeded(pdb::writeDocument(paths.back(), document("D" + std::to_string(d), 300, {{5, 3, 60, "T"}}))));
        }
        if (fault == Fault::CutFile) {
            Bytes cut = readFile(paths[2]);
            cut.resize(90);
            writeFile(paths[2], cut);
        }
        if (fault == Fault::ReadOnly) fs::permissions(paths[2], fs::perms::owner_read);
        std::vector<Bytes> before;
        for (const std::string& path : paths) before.push_back(readFile(path));
        const std::vector<std::string> entries = dir.entries();

        pdb::Status moved = pdb::success();
        {
            FlushFault flushes(fault == Fault::Flush ? dir.str().c_str() : "/nonexistent");
            moved = pdb::moveLinkTargets(paths, "T", pdb::positionMapThrough({pdb::TextChange::edit(0, 10, 0)}));
        }
        ASSERT_FALSE(moved.ok());
        const int expected[] = {pdb::errPastEnd, pdb::errPermission, pdb::errDiskFull};
        EXPECT_EQ(moved.error().number, expected[int(fault)]) << moved.error().description;
        EXPECT_TRUE(moved.error().changedFiles.empty());
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(readFile(paths[i]) == before[i]) << paths[i];
        EXPECT_EQ(dir.entries(), entries) << "a temporary file was left";
    }
}

// Renaming over a folder: every document of the folder and the paths given besides; a
// Palm database of another type, whatever its records hold, and files that are no
// document files are left alone.
TEST(FollowLinks, RenamingOverAFolderTakesItsDocumentsAndThePathsGiven) {
    TempDir dir, elsewhere;
    fs::create_directory(dir.path() / "sub");
    const pdb::Document linking = document("A", 200, {{0, 4, 10, "old"}, {4, 4, 10, "Other"}});
    for (const std::string name : {"a.pdb", "b.PRC", "c.txt", ".hidden.pdb", "sub/d.pdb"})
        ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file(name), linking)));
    ASSERT_TRUE(succeeded(pdb::writeDocument(elsewhere.file("e.pdb"), linking)));
    RawPdb foreign = RawPdb::withText(proseText(100, 1));
    foreign.type = "DATA";
    foreign.otherRecords = {linkRecord(0, 4, 10, "Old")};
    writeFile(dir.file("foreign.pdb"), foreign.build());
    std::map<std::string, Bytes> leftAlone;
    for (const std::string name : {"c.txt", ".hidden.pdb", "sub/d.pdb", "foreign.pdb"})
        leftAlone[name] = readFile(dir.file(name));

    // The document itself is not among the files to ask about.
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("self.pdb"), document("OLD", 100, {{0, 1, 5, "Old"}}))));
    auto linkingFiles = pdb::filesLinkingTo(*pdb::documentFilesIn(dir.str()), "Old");
    ASSERT_TRUE(succeeded(linkingFiles));
    EXPECT_EQ(*linkingFiles, (std::vector<std::string>{dir.file("a.pdb"), dir.file("b.PRC")}));

    ASSERT_TRUE(succeeded(pdb::renameLinkTargetsInFolder(dir.str(), "Old", "New", {elsewhere.file("e.pdb")})));
    for (const std::string& path : {dir.file("a.pdb"), dir.file("b.PRC"), elsewhere.file("e.pdb")}) {
        const pdb::ReadDocument read = readBack(path);
        ASSERT_EQ(read.document.links.size(), 2u) << path;
        EXPECT_EQ(read.document.links[0].targetDocument, "New") << path;
        EXPECT_EQ(read.document.links[1].targetDocument, "Other") << path;
    }
    for (const auto& [name, bytes] : leftAlone) EXPECT_TRUE(readFile(dir.file(name)) == bytes) << name;
    EXPECT_TRUE(failsWith(pdb::renameLinkTargetsInFolder(dir.file("none"), "Old", "New"), pdb::errPathNotFound));
}

// A file that cannot be read fails filesLinkingTo() as a whole; readableFilesLinkingTo()
// passes it over, names it with its failure, and reads on.
TEST(FollowLinks, FilesThatCannotBeReadAreListedBesideTheLinkingOnes) {
    TempDir dir;
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("a.pdb"), document("A", 100, {{0, 4, 10, "Old"}}))));
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("c.pdb"), document("C", 100, {{0, 4, 10, "Other"}}))));
    ASSERT_TRUE(succeeded(pdb::writeDocument(dir.file("e.pdb"), document("E", 100, {{0, 4, 10, "OLD "}}))));
    writeFile(dir.file("b.pdb"), Bytes{'n', 'o'});
    const std::vector<std::string> paths = {dir.file("b.pdb"), dir.file("a.pdb"), "",
                                            dir.file("missing.pdb"), dir.file("c.pdb"), dir.file("e.pdb")};

    EXPECT_FALSE(succeeded(pdb::filesLinkingTo(paths, "Old")));
    const pdb::FilesLinking found = pdb::readableFilesLinkingTo(paths, "Old");
    EXPECT_EQ(found.files, (std::vector<std::string>{dir.file("a.pdb"), dir.file("e.pdb")}));
    ASSERT_EQ(found.unreadable.size(), 2u);
    EXPECT_EQ(found.unreadable[0].source, dir.file("b.pdb"));
    EXPECT_EQ(found.unreadable[1].source, dir.file("missing.pdb"));
    EXPECT_EQ(found.unreadable[1].number, pdb::errFileNotFound);
}

}  // namespace
