// The file test behind "Are you sure you want to overwrite this file?": a path the user
// chose is a path, whatever characters its name holds.

#include <string>

#include "core/io/file_access.h"
#include "test_support.h"

namespace {

using namespace coretest;

// FileExists must take the path literally: names holding `*`, `?` or brackets exist only under
// their exact spelling, and patterns that would match other files are expected to report false.
TEST(FileExists, APathIsTakenAsItIsNeverAsAPattern) {
    TempDir dir;
    for (const char* name : {"Novel A.pdb", "star*.pdb", "what?.pdb", "[ab].pdb", ".hidden.pdb"})
        writeFile(dir.file(name), toBytes("x"));
    // The folder, the link to an existing file and the link to a missing file check that only
    // something resolving to a regular file counts: the folder and the dangling link are expected
    // false, the live link true.
    fs::create_directory(dir.file("folder.pdb"));
    fs::create_symlink(dir.file("Novel A.pdb"), dir.file("link.pdb"));
    fs::create_symlink(dir.file("gone.pdb"), dir.file("dangling.pdb"));

    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {dir.file("Novel A.pdb"), true},
        {dir.file("Novel ?.pdb"), false},
        {dir.file("*.pdb"), false},
        {dir.file("N*"), false},
        {dir.file("*"), false},
        {dir.file("star*.pdb"), true},
        {dir.file("starry.pdb"), false},
        {dir.file("what?.pdb"), true},
        {dir.file("whatx.pdb"), false},
        {dir.file("[ab].pdb"), true},
        {dir.file("a.pdb"), false},
        {dir.file(".hidden.pdb"), false},
        {dir.file("folder.pdb"), false},
        {dir.file("link.pdb"), true},
        {dir.file("dangling.pdb"), false},
        {dir.file("missing/Novel A.pdb"), false},
        {dir.str() + "/", false},
        {"", false},
    };
    // An empty path and the folder's own path with a trailing slash are both expected to report
    // false.
    for (const auto& c : cases) EXPECT_EQ(pdb::FileExists(c.path), c.exists) << c.path;
}

}  // namespace
