/*
 * Gives each test a fresh temporary folder and runs the programs under test in it as separate
 * processes, capturing their exit status and output. The constructor makes a unique root holding a
 * "work" subfolder. run forks, reads standard input from /dev/null, writes output to files in the
 * root (outside "work", so files() and snapshot() never list them), changes into "work" and execs.
 * The tool variants wrap run with a shell, a preloaded fault library or setpriv. The destructor
 * removes the whole root.
 */
#include "workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

Workspace::Workspace() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must be a writable buffer,
    // and afterwards it holds the created folder's name.
    std::string pattern = (fs::path(::testing::TempDir()) / "quillet-tool-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_root = pattern;
    m_work = (fs::path(m_root) / "work").string();
    fs::create_directory(m_work);
}

Workspace::~Workspace() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    fs::remove_all(m_root, ec);
}

ProcessResult Workspace::run(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment) const {
    // Every run truncates and reuses these two files, so each run's output replaces the previous
    // one's.
    const std::string outPath = m_root + "/stdout", errPath = m_root + "/stderr";
    // argv points into program and args, which outlive execv because run waits for the child;
    // execv needs program as argv[0] and a closing nullptr.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    // In the child, a failed open, dup2 or chdir, or an execv that returns, ends in _exit(127),
    // which skips the stream buffers and exit handlers copied from the parent.
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(m_work.c_str()) != 0)
            ::_exit(127);
        // putenv changes only the child's copy of the environment, and the entries keep pointing
        // into strings the copied address space keeps alive until exec.
        for (const std::string& entry : environment)
            ::putenv(const_cast<char*>(entry.c_str()));
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    // A wait interrupted by a signal is retried; any other failure throws.
    while (::waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + program);
    }
    ProcessResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    // The capture paths are absolute, so read uses them as they are rather than looking in the
    // work folder.
    result.out = read(outPath);
    result.err = read(errPath);
    return result;
}

ProcessResult Workspace::tool(const std::vector<std::string>& args) const { return run(QUILLET_TOOL, args); }

ProcessResult Workspace::toolWithFileSizeLimit(int blocks, const std::vector<std::string>& args) const {
    // With sh -c, the word after the script becomes $0 and the rest $@, so the tool and its args
    // are re-run as given. exec replaces the shell, so the limit binds the tool and the exit
    // status is the tool's.
    std::vector<std::string> shellArgs{"-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"",
                                       QUILLET_TOOL};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return run("/bin/sh", shellArgs);
}

namespace {

// The environment that preloads the fault library into the tool, with `arming` added.
std::vector<std::string> withFaultLibrary(std::vector<std::string> arming) {
    // Under AddressSanitizer the preloaded library comes before its runtime.
    arming.insert(arming.begin(), {std::string("LD_PRELOAD=") + QUILLET_WRITE_FAULT_LIBRARY,
                                   "ASAN_OPTIONS=verify_asan_link_order=0"});
    return arming;
}

}  // namespace

ProcessResult Workspace::toolWithWriteFault(const std::string& file, size_t bytesLetThrough,
                                            const std::vector<std::string>& args) const {
    return run(QUILLET_TOOL, args,
               withFaultLibrary({"QUILLET_FAIL_WRITES_TO=" + path(file),
                                 "QUILLET_FAIL_WRITES_AFTER=" + std::to_string(bytesLetThrough)}));
}

ProcessResult Workspace::toolWithFlushFault(const std::string& folder, const std::vector<std::string>& args) const {
    return run(QUILLET_TOOL, args, withFaultLibrary({"QUILLET_FAIL_FLUSHES_IN=" + path(folder)}));
}

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

}  // namespace

ProcessResult Workspace::toolAsOrdinaryUser(const std::vector<std::string>& args) const {
    // Without superuser rights or an executable setpriv, this is a plain tool run as the current
    // user.
    if (::geteuid() != 0 || ::access(kSetpriv, X_OK) != 0)
        return tool(args);
    // mkdtemp gives the root owner-only access, so others need read and search permission for
    // "nobody" to reach the work folder.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    if (::lchown(m_work.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("cannot give " + m_work + " away");
    // lchown changes links themselves, not their targets.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_work))
        if (::lchown(e.path().c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("cannot give " + e.path().string() + " away");
    // "--" ends setpriv's own options, so the tool's args reach the tool.
    std::vector<std::string> asNobody{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                                      "--clear-groups", "--", QUILLET_TOOL};
    asNobody.insert(asNobody.end(), args.begin(), args.end());
    return run(kSetpriv, asNobody);
}

ProcessResult Workspace::txt2pdbdoc(const std::vector<std::string>& args) const { return run(TXT2PDBDOC, args); }

// As std::filesystem joins paths, an absolute name replaces the work folder.
std::string Workspace::path(const std::string& name) const { return (fs::path(m_work) / name).string(); }

void Workspace::write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // a failure to open goes unreported.
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string Workspace::read(const std::string& name) const {
    std::ifstream in(fs::path(name).is_absolute() ? name : path(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Workspace::exists(const std::string& name) const { return fs::exists(path(name)); }

std::vector<std::string> Workspace::files() const {
    std::vector<std::string> names;
    // Only the top level is listed, and iteration order is unspecified, hence the sort.
    for (const fs::directory_entry& e : fs::directory_iterator(m_work))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The size and a hash of a file's bytes, or "unreadable".
std::string fileSummary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "unreadable";
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // std::hash gives equal values for equal bytes within one test process, which is all a
    // before-and-after comparison needs.
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

}  // namespace

std::vector<std::string> Workspace::snapshot() const {
    std::vector<std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_work)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string line = fs::relative(e.path(), m_work).string() + " mode " + std::to_string(st.st_mode) + " inode " +
                           std::to_string(st.st_ino) + ": ";
        if (S_ISLNK(st.st_mode))
            line += "link to " + fs::read_symlink(e.path()).string();
        else if (S_ISREG(st.st_mode))
            line += fileSummary(e.path().string());
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string mixedText(size_t length, uint32_t seed) {
    static const char* const words[] = {"the ", "Quillet ", "caf\xe9 ", "na\xefve ", "and ", "\x93quoted\x94 ", "  "};
    std::mt19937 random(seed);  // its sequence is fixed by the standard
    std::string text;
    // Starting with all 256 byte values means any length of 256 or more covers every byte.
    for (int b = 0; b < 256; ++b)
        text += char(b);
    while (text.size() < length) {
        // Of 16 picks, 0 to 6 add a word, 7 to 9 a random byte, 10 CR LF, 11 LF and 12 to 15 a
        // lowercase letter.
        const uint32_t pick = random() % 16;
        if (pick < 7)
            text += words[pick];
        else if (pick < 10)
            text += char(random() % 256);
        else if (pick == 10)
            text += "\r\n";
        else if (pick == 11)
            text += "\n";
        else
            text += char('a' + random() % 26);
    }
    // The last piece can overshoot; a word added at length 99 of 100 is cut to its first byte.
    text.resize(length);
    return text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    // Only LF is removed, so "a\r\nb" gives "a\r" and "b"; text ending in LF gives no trailing
    // empty line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    if (start < text.size())
        result.push_back(text.substr(start));
    return result;
}

std::string testName(const std::string& text) {
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(uint8_t(c)))
            c = '_';
    return name;
}

std::string fixture(const std::string& name) { return (fs::path(QUILLET_FIXTURES_DIR) / name).string(); }

::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // The four-iterator form stops at the shorter end, so "abc" against "abcd" reports index 3.
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << "got " << actual.size() << " bytes, expected " << expected.size()
                                         << "; first difference at index " << (diff.first - actual.begin());
}
