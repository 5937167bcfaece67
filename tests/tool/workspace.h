#pragma once
// A fresh folder for one test, and the programs under test run in it as whole processes.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct ProcessResult {
    int status = -1;    // the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // quillet-tool and txt2pdbdoc, run in the folder with empty standard input.
    ProcessResult tool(const std::vector<std::string>& args) const;
    ProcessResult txt2pdbdoc(const std::vector<std::string>& args) const;
    // quillet-tool run by the shell under a file-size limit of `blocks` (ulimit -f).
    ProcessResult toolWithFileSizeLimit(int blocks, const std::vector<std::string>& args) const;
    // quillet-tool run with writes to `file` failing with an input/output error once
    // `bytesLetThrough` bytes have gone to it.
    ProcessResult toolWithWriteFault(const std::string& file, size_t bytesLetThrough,
                                     const std::vector<std::string>& args) const;
    // quillet-tool run with every flush (fsync) of a file in `folder` failing with an
    // input/output error.
    ProcessResult toolWithFlushFault(const std::string& folder, const std::vector<std::string>& args) const;
    // quillet-tool run as an ordinary user. Under the superuser, whom permission bits do
    // not stop, the folder and everything in it are first given to the user "nobody" and
    // the tool is run as that user; otherwise it runs as the user running the tests.
    ProcessResult toolAsOrdinaryUser(const std::vector<std::string>& args) const;

    std::string path(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    // The bytes of a file in the folder, or of an absolute path.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;
    // Every entry under the folder with its mode, inode and content (the size and a hash
    // of a file's bytes where they can be read, the target of a link), one line each:
    // what a failed command must leave as it was.
    std::vector<std::string> snapshot() const;

private:
    // `environment` holds "NAME=value" entries added to the program's environment.
    ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {}) const;

    std::string m_root;     // holds the work folder and the captured output
    std::string m_work;
};

// A text of `length` bytes: the 256 byte values in turn, then words, stray bytes and
// line ends, CR LF and LF mixed; the same for the same seed.
std::string mixedText(size_t length, uint32_t seed);

// The lines of `text`, without their line ends.
std::vector<std::string> lines(const std::string& text);

// `text` with every character other than a letter or digit made '_', for test names.
std::string testName(const std::string& text);

// A file written by another PalmDOC tool.
std::string fixture(const std::string& name);

// Equal bytes; on a difference, the lengths and the first differing index rather than
// both texts.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected);
