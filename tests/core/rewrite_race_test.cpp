// Rewriting the links of a folder's documents while another program, or another rewrite,
// works on the same files: a save made in between is never written over, and two
// rewrites at once leave every file one way or the other.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ansi.h"
#include "core/link_rename.h"
#include "core/link_rewrite.h"
#include "core/mark_records.h"
#include "test_support.h"

namespace {

using namespace coretest;

// A document of some text whose one link leads to `target`.
Bytes documentLinkingTo(const std::string& target, uint32_t seed = 1) {
    RawPdb pdb = RawPdb::withText(proseText(3000, seed));
    pdb.otherRecords = {linkRecord(10, 5, 0, target)};
    return pdb.build();
}

// The target document of each link in the file at `path`.
std::vector<std::string> linkTargets(const std::string& path) {
    const pdb::Result<pdb::DocumentMarks> marks = pdb::readDocumentMarks(path);
    if (!marks) throw std::runtime_error("cannot read " + path + ": " + marks.error().description);
    std::vector<std::string> targets;
    for (const pdb::Link& link : marks->links) targets.push_back(pdb::ansi::trimBlanks(link.targetDocument));
    return targets;
}

// The change that points a link at `name`.
pdb::LinkRecordChange renamingTo(const std::string& name) {
    return [field = pdb::linkTargetField(name)](Bytes& start) {
        std::copy(field.begin(), field.end(), start.begin() + int64_t(pdb::kLinkTargetFieldOffset));
    };
}

// Writes `bytes` over the start of the file at `path`, in place: the same file, the same
// size when `bytes` is no longer than the file.
void writeInPlace(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()) || ::close(fd) != 0)
        throw std::runtime_error("cannot write " + path);
}

// What another program does to "b.pdb" while the links are rewritten. `saved` is what it
// leaves there, empty when it removes the file; `sameFile` when it writes the file itself
// rather than put another in its place.
struct OtherProgram {
    const char* what;
    std::function<void(const std::string& b)> act;
    Bytes saved;
    bool sameFile;
};

// Three documents link to "Old"; another program changes the second between the reading
// and the replacing. Nothing is written, the failure names the second file, and the other
// program's save is what that file holds. The second has one name (it would be replaced
// by a renamed copy) or a hard link beside it (it would be written in place).
TEST(RewriteUnderChange, AFileChangedSinceItWasReadFailsTheWholeAndKeepsTheChange) {
    const Bytes original = documentLinkingTo("Old");
    Bytes sameSize = original;
    sameSize[sameSize.size() - 200] ^= 0x01;     // a bit of the text
    const Bytes otherSave = documentLinkingTo("Old", 2);
    Bytes appended = original;
    appended.push_back('!');

    const OtherProgram cases[] = {
        {"renames a new copy over it",
         [&](const std::string& b) {
             writeFile(b + ".new", otherSave);
             fs::rename(b + ".new", b);
         },
         otherSave, false},
        {"writes it in place, keeping its size", [&](const std::string& b) { writeInPlace(b, sameSize); }, sameSize,
         true},
        {"writes it longer", [&](const std::string& b) { writeFile(b, appended); }, appended, true},
        {"removes it", [](const std::string& b) { fs::remove(b); }, {}, false},
    };
    for (const bool hardLinked : {false, true})
    for (const OtherProgram& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (hardLinked ? ", hard-linked" : ""));
        TempDir dir;
        for (const char* name : {"a.pdb", "b.pdb", "c.pdb"}) writeFile(dir.file(name), original);
        const std::string b = dir.file("b.pdb");
        if (hardLinked) fs::create_hard_link(b, dir.file("twin.pdb"));
        std::vector<std::string> names = {"a.pdb", "c.pdb"};
        if (hardLinked) names.push_back("twin.pdb");

        const pdb::Status result = pdb::rewriteLinkRecords({dir.file("a.pdb"), b, dir.file("c.pdb")}, "Old",
                                                           renamingTo("New"), false, nullptr, [&] { c.act(b); });
        ASSERT_TRUE(failsWith(result, pdb::errFileChanged));
        EXPECT_EQ(result.error().source, b);
        EXPECT_NE(result.error().description.find("'" + b + "'"), std::string::npos) << result.error().description;
        EXPECT_NE(result.error().description.find("No file was written."), std::string::npos)
            << result.error().description;
        EXPECT_TRUE(result.error().changedFiles.empty());
        EXPECT_TRUE(readFile(dir.file("a.pdb")) == original);
        EXPECT_TRUE(readFile(dir.file("c.pdb")) == original);
        if (hardLinked) {
            EXPECT_TRUE(readFile(dir.file("twin.pdb")) == (c.sameFile ? c.saved : original));
        }
        if (!c.saved.empty()) {
            EXPECT_TRUE(readFile(b) == c.saved) << "the other program's save was lost";
            names.push_back("b.pdb");
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.entries(), names) << "a file was added or removed";
    }
}

// A change to a file the rewrite only read, one without a link to change, is no reason
// to stop: the others are rewritten.
TEST(RewriteUnderChange, AChangedFileThatNeedsNoRewriteStopsNothing) {
    TempDir dir;
    writeFile(dir.file("a.pdb"), documentLinkingTo("Old"));
    writeFile(dir.file("other.pdb"), documentLinkingTo("Elsewhere"));
    const Bytes otherSave = documentLinkingTo("Elsewhere", 3);
    ASSERT_TRUE(succeeded(pdb::rewriteLinkRecords({dir.file("a.pdb"), dir.file("other.pdb")}, "Old", renamingTo("New"),
                                                  false, nullptr,
                                                  [&] { writeFile(dir.file("other.pdb"), otherSave); })));
    EXPECT_EQ(linkTargets(dir.file("a.pdb")), (std::vector<std::string>{"New"}));
    EXPECT_TRUE(readFile(dir.file("other.pdb")) == otherSave);
}

// Every file of `dir` named doc0.pdb, doc1.pdb, ..., each a document linking to "Old".
std::vector<std::string> documentsLinkingToOld(const TempDir& dir, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(dir.file("doc" + std::to_string(i) + ".pdb"));
        writeFile(paths.back(), documentLinkingTo("Old", uint32_t(i + 1)));
    }
    return paths;
}

// Each link target of every file of `paths`, in turn.
std::vector<std::string> everyLinkTarget(const std::vector<std::string>& paths) {
    std::vector<std::string> seen;
    for (const std::string& path : paths) {
        const std::vector<std::string> targets = linkTargets(path);
        seen.insert(seen.end(), targets.begin(), targets.end());
    }
    return seen;
}

// A second rename of the same target, to another name, started once the first has read
// the files (as a second window or process would): the first one's success stands, and
// every file carries its name. The second finds nothing left to rename, or fails.
TEST(RewriteUnderChange, ASecondRenameStartedAfterTheFirstReadNeverUndoesIt) {
    constexpr int kRounds = 5;
    constexpr int kFiles = 24;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::vector<std::string> paths = documentsLinkingToOld(dir, kFiles);
        std::thread second;
        pdb::Status secondResult = pdb::success();
        const pdb::Status first = pdb::rewriteLinkRecords(paths, "Old", renamingTo("First"), false, nullptr, [&] {
            second = std::thread([&] { secondResult = pdb::renameLinkTargetsInFolder(dir.str(), "Old", "Second"); });
        });
        if (second.joinable()) second.join();
        ASSERT_TRUE(succeeded(first));
        EXPECT_EQ(everyLinkTarget(paths), std::vector<std::string>(kFiles, "First"));
        EXPECT_TRUE(secondResult.ok() || secondResult.error().number == pdb::errFileChanged)
            << secondResult.error().description;
        EXPECT_EQ(dir.entries().size(), size_t(kFiles)) << "a staged file was left behind";
    }
}

// Two renames of one target at once, to different names, in threads that each lock as a
// process would: every file ends with one and the same name, and the rename whose name
// that is reported success.
TEST(RewriteUnderChange, TwoRenamesAtOnceLeaveEveryFileOneName) {
    constexpr int kRounds = 10;
    constexpr int kFiles = 24;
    const char* names[2] = {"Left", "Right"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::vector<std::string> paths = documentsLinkingToOld(dir, kFiles);
        std::atomic<int> ready{0};
        bool succeededAs[2] = {false, false};
        auto rename = [&](int which) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            succeededAs[which] = pdb::renameLinkTargetsInFolder(dir.str(), "Old", names[which]).ok();
        };
        std::thread left(rename, 0), right(rename, 1);
        left.join();
        right.join();

        const std::vector<std::string> seen = everyLinkTarget(paths);
        ASSERT_EQ(seen.size(), size_t(kFiles));
        const std::string winner = seen.front();
        EXPECT_EQ(seen, std::vector<std::string>(kFiles, winner)) << "the files were left half one name";
        ASSERT_TRUE(winner == names[0] || winner == names[1]) << winner;
        EXPECT_TRUE(succeededAs[winner == names[0] ? 0 : 1]) << winner << "'s rename reported a failure";
        EXPECT_EQ(dir.entries().size(), size_t(kFiles)) << "a staged file was left behind";
    }
}

}  // namespace
