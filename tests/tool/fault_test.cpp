// Faults on disk as the tool meets them: a full disk, read-only files and folders,
// targets and inputs that are folders, pipes, links or missing. A failed command says
// why in one line and leaves every file as it was; a file in a folder that may not be
// written is still written, in place.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "workspace.h"

namespace {

namespace fs = std::filesystem;

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                      fs::perms::others_exec;
constexpr fs::perms kWriteOnly = fs::perms::owner_write;

using Make = std::function<void(const Workspace&)>;

struct Fault {
    const char* what;
    const char* file;       // the path given to the tool
    Make make;
    const char* message;    // part of the one error line
    bool fullDisk = false;  // run under a file-size limit
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A document file with its creation and modification times (header bytes 36 to 43)
// blanked, so that files written in different seconds compare.
std::string withoutTimes(std::string file) {
    if (file.size() >= 44)
        file.replace(36, 8, 8, '\0');
    return file;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// A workspace with a text to convert, an old document "book.pdb", and a folder "ro"
// holding another, "ro/book.pdb".
class Faults : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        ws.write("in.txt", mixedText(6000, 11));
        ws.write("book.pdb", "old book");
        fs::create_directory(ws.path("ro"));
        ws.write("ro/book.pdb", "old book in ro");
        GetParam().make(ws);
    }
    void TearDown() override { fs::permissions(ws.path("ro"), fs::perms::owner_all, fs::perm_options::add); }

    ProcessResult run(const std::vector<std::string>& args) const {
        return GetParam().fullDisk ? ws.toolWithFileSizeLimit(1, args) : ws.toolAsOrdinaryUser(args);
    }

    // The command failed with one line naming the file, and changed nothing on disk.
    void expectRefused(const ProcessResult& r, const std::vector<std::string>& before) const {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> err = lines(r.err);
        ASSERT_EQ(err.size(), 1u) << r.err;
        EXPECT_EQ(err[0].rfind(std::string("quillet-tool: ") + GetParam().file + ": ", 0), 0u) << err[0];
        EXPECT_NE(err[0].find(GetParam().message), std::string::npos) << err[0];
        EXPECT_EQ(ws.snapshot(), before);
    }

    Workspace ws;
};

void readOnlyFolder(const Workspace& ws) { fs::permissions(ws.path("ro"), kReadOnlyFolder); }
void readOnlyBook(const Workspace& ws) { fs::permissions(ws.path("book.pdb"), kReadOnly); }
void folderForBook(const Workspace& ws) {
    fs::remove(ws.path("book.pdb"));
    fs::create_directory(ws.path("book.pdb"));
}
void pipeForBook(const Workspace& ws) {
    fs::remove(ws.path("book.pdb"));
    ASSERT_EQ(::mkfifo(ws.path("book.pdb").c_str(), 0666), 0);
}
Make linkTo(const char* target, Make more = [](const Workspace&) {}) {
    return [target, more](const Workspace& ws) {
        fs::create_symlink(target, ws.path("link.pdb"));
        more(ws);
    };
}

class WriteFaults : public Faults {};

TEST_P(WriteFaults, FromTextLeavesEverythingAsItWas) {
    const std::vector<std::string> before = ws.snapshot();
    expectRefused(run({"fromtext", "in.txt", "-o", GetParam().file}), before);
    EXPECT_EQ(ws.tool({"fromtext", "in.txt", "-o", "elsewhere.pdb"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WriteFaults,
    ::testing::Values(
        Fault{"a full disk", "book.pdb", [](const Workspace&) {}, "File too large", true},
        Fault{"a full disk in a read-only folder", "ro/book.pdb", readOnlyFolder, "File too large", true},
        Fault{"a read-only file", "book.pdb", readOnlyBook, "the file is read-only"},
        Fault{"a folder", "book.pdb", folderForBook, "it is a folder, not a file"},
        Fault{"a pipe", "book.pdb", pipeForBook, "it is not a regular file"},
        Fault{"a link to a read-only file", "link.pdb", linkTo("book.pdb", readOnlyBook), "the file is read-only"},
        Fault{"a new file in a read-only folder", "ro/new.pdb", readOnlyFolder, "cannot be written"},
        Fault{"a link into a missing folder", "link.pdb", linkTo("gone/book.pdb"), "does not exist"}),
    [](const auto& info) { return testName(info.param.what); });

class ReadFaults : public Faults {};

TEST_P(ReadFaults, ToTextAndInfoWriteNothing) {
    const std::vector<std::string> before = ws.snapshot();
    expectRefused(run({"totext", GetParam().file, "-o", "out.txt"}), before);
    expectRefused(run({"info", GetParam().file}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ReadFaults,
    ::testing::Values(Fault{"a missing file", "gone.pdb", [](const Workspace&) {}, "No such file or directory"},
                      Fault{"a folder", "book.pdb", folderForBook, "is a folder, not a file"},
                      Fault{"a pipe", "book.pdb", pipeForBook, "is not a regular file"},
                      Fault{"a dangling link", "link.pdb", linkTo("gone.pdb"), "No such file or directory"},
                      Fault{"an unreadable file", "book.pdb",
                            [](const Workspace& ws) { fs::permissions(ws.path("book.pdb"), kWriteOnly); },
                            "Permission denied"}),
    [](const auto& info) { return testName(info.param.what); });

// Where the folder may not be written, the file itself takes the new content: the same
// bytes as anywhere else, under the same inode, with no temporary file beside it.
class WrittenFaults : public Faults {};

TEST_P(WrittenFaults, FromTextWritesTheFileItself) {
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "expected.pdb"}).status, 0);
    const std::string written = fs::canonical(ws.path(GetParam().file)).string();
    const ino_t inode = inodeOf(written);
    const std::vector<std::string> folder = namesIn(fs::path(written).parent_path());
    const ProcessResult r = run({"fromtext", "in.txt", "-o", GetParam().file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(sameBytes(withoutTimes(ws.read(written)), withoutTimes(ws.read("expected.pdb"))));
    EXPECT_EQ(inodeOf(written), inode);
    EXPECT_EQ(namesIn(fs::path(written).parent_path()), folder);
    EXPECT_EQ(fs::is_symlink(ws.path(GetParam().file)), std::string(GetParam().file) == "link.pdb");
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WrittenFaults,
    ::testing::Values(Fault{"a read-only folder", "ro/book.pdb", readOnlyFolder, ""},
                      Fault{"a link into a read-only folder", "link.pdb", linkTo("ro/book.pdb", readOnlyFolder), ""}),
    [](const auto& info) { return testName(info.param.what); });

// An input/output error that stops the write in place and the write-back too: the
// failure names the file as damaged, and a later write mends it.
TEST(DamagedFile, IsNamedAndMendedByTheNextWrite) {
    Workspace ws;
    ws.write("in.txt", mixedText(6000, 12));
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "expected.pdb"}).status, 0);
    fs::create_directory(ws.path("ro"));
    ws.write("ro/book.pdb", "old book");
    fs::permissions(ws.path("ro"), kReadOnlyFolder);
    const ProcessResult r = ws.toolWithWriteFault("ro/book.pdb", 100, {"fromtext", "in.txt", "-o", "ro/book.pdb"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("quillet-tool: ro/book.pdb: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find("Input/output error"), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("The file is damaged"), std::string::npos) << err[0];
    EXPECT_EQ(namesIn(ws.path("ro")), std::vector<std::string>{"book.pdb"});
    ASSERT_EQ(ws.tool({"fromtext", "in.txt", "-o", "ro/book.pdb"}).status, 0);
    EXPECT_TRUE(sameBytes(withoutTimes(ws.read("ro/book.pdb")), withoutTimes(ws.read("expected.pdb"))));
    fs::permissions(ws.path("ro"), fs::perms::owner_all);
}

}  // namespace
