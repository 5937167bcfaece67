/*
 * Replaces open, write, fsync, opendir and fdopendir for the whole process. Each replacement
 * checks the shared fault state under one mutex, then passes the call to the next definition in
 * lookup order, found with dlsym(RTLD_NEXT). Arming calls stat() the path once and store its
 * device and inode, so every name and descriptor of that file or folder matches. A file created at
 * that path after arming has a new inode and is not matched. Stopping mostly just clears the armed
 * flag. The constructor arms the same state from the environment when the library is preloaded.
 */
#include "WriteFault.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace {

// The file whose writes fail; bytesLeft counts down by the bytes actually written, and a write
// that finds it at zero fails.
struct Fault {
    bool armed = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t bytesLeft = 0;
};

// Function-local statics are built on their first call, so they are ready whenever the constructor
// or an interposed call first reaches them.
std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}

Fault& fault() {
    static Fault f;
    return f;
}

// The folder whose files cannot be flushed.
struct FolderFault {
    bool armed = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FolderFault& folderFault() {
    static FolderFault f;
    return f;
}

// The folder whose listing fails, by its device and inode.
FolderFault& listingFault() {
    static FolderFault f;
    return f;
}

// The action run before a path is opened.
struct OpenAction {
    std::string path;
    void (*action)(void*) = nullptr;
    void* context = nullptr;
};

OpenAction& openAction() {
    static OpenAction a;
    return a;
}

using OpenFunction = int (*)(const char*, int, ...);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using FsyncFunction = int (*)(int);
using OpendirFunction = DIR* (*)(const char*);
using FdopendirFunction = DIR* (*)(int);

// Looked up once and cached; RTLD_NEXT skips this library's own definition, so the forwarded call
// does not come back here.
OpenFunction systemOpen() {
    static const auto f = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
    return f;
}

WriteFunction systemWrite() {
    static const auto f = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return f;
}

FsyncFunction systemFsync() {
    static const auto f = reinterpret_cast<FsyncFunction>(::dlsym(RTLD_NEXT, "fsync"));
    return f;
}

OpendirFunction systemOpendir() {
    static const auto f = reinterpret_cast<OpendirFunction>(::dlsym(RTLD_NEXT, "opendir"));
    return f;
}

FdopendirFunction systemFdopendir() {
    static const auto f = reinterpret_cast<FdopendirFunction>(::dlsym(RTLD_NEXT, "fdopendir"));
    return f;
}

// Whether the folder `st` describes is the one whose listing fails; sets errno if so.
bool listingRefused(const struct stat& st) {
    // Takes the lock itself, so callers must not hold it.
    const std::lock_guard<std::mutex> lock(faultMutex());
    const FolderFault& f = listingFault();
    if (!f.armed || st.st_dev != f.device || st.st_ino != f.inode) return false;
    errno = EACCES;
    return true;
}

// Whether the open file `fd` is in the folder of `f`: its path, which the system keeps
// for every descriptor, leads from there.
bool inFolder(int fd, const FolderFault& f) {
    // The /proc link gives the path the descriptor was opened under. An unreadable link or an
    // unstatable parent counts as not in the folder.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    struct stat st {};
    return !ec && ::stat(file.parent_path().c_str(), &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode;
}

// Preloaded into another program: armed from its environment before main() runs.
__attribute__((constructor)) void armFromEnvironment() {
    const char* path = std::getenv("QUILLET_FAIL_WRITES_TO");
    const char* after = std::getenv("QUILLET_FAIL_WRITES_AFTER");
    // A missing or unparsable byte count gives 0, so the first write fails. If the file does not
    // exist yet, arming fails without notice.
    if (path && *path) quilletFailWritesTo(path, after ? std::strtoul(after, nullptr, 10) : 0);
    const char* folder = std::getenv("QUILLET_FAIL_FLUSHES_IN");
    if (folder && *folder) quilletFailFlushesIn(folder);
}

}  // namespace

extern "C" bool quilletFailWritesTo(const char* path, std::size_t bytesLetThrough) {
    struct stat st {};
    if (::stat(path, &st) != 0) return false;
    const std::lock_guard<std::mutex> lock(faultMutex());
    // Re-arming replaces any earlier fault and resets the byte budget.
    fault() = {true, st.st_dev, st.st_ino, bytesLetThrough};
    return true;
}

extern "C" void quilletStopFailingWrites() {
    const std::lock_guard<std::mutex> lock(faultMutex());
    fault().armed = false;
}

extern "C" bool quilletFailFlushesIn(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const std::lock_guard<std::mutex> lock(faultMutex());
    folderFault() = {true, st.st_dev, st.st_ino};
    return true;
}

extern "C" void quilletStopFailingFlushes() {
    const std::lock_guard<std::mutex> lock(faultMutex());
    folderFault().armed = false;
}

extern "C" void quilletBeforeOpening(const char* path, void (*action)(void*), void* context) {
    const std::lock_guard<std::mutex> lock(faultMutex());
    // Replaces any pending action. The path is copied, so the caller's string need not outlive the
    // call.
    openAction() = {path, action, context};
}

extern "C" void quilletForgetBeforeOpening() {
    const std::lock_guard<std::mutex> lock(faultMutex());
    openAction() = {};
}

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument exists only with O_CREAT or O_TMPFILE. Reading it otherwise would be
    // undefined, and 0 is passed instead, which open ignores. O_TMPFILE shares bits with
    // O_DIRECTORY, so the whole mask is compared.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    OpenAction due;
    {
        const std::lock_guard<std::mutex> lock(faultMutex());
        // The action is taken out under the lock so it runs once. It then runs after the lock is
        // released, because the action may itself open or write, and that would re-enter this
        // non-recursive mutex.
        if (openAction().action && openAction().path == path) due = std::exchange(openAction(), OpenAction{});
    }
    if (due.action) due.action(due.context);
    return systemOpen()(path, flags, mode);
}

extern "C" bool quilletFailListing(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const std::lock_guard<std::mutex> lock(faultMutex());
    listingFault() = {true, st.st_dev, st.st_ino};
    return true;
}

extern "C" void quilletStopFailingListing() {
    const std::lock_guard<std::mutex> lock(faultMutex());
    listingFault() = {};
}

// Listings are opened by path or, as the standard library's directory iterators do, by
// a descriptor.
extern "C" DIR* opendir(const char* path) {
    struct stat st {};
    // If stat fails, the real opendir reports its own error.
    if (::stat(path, &st) == 0 && listingRefused(st)) return nullptr;
    return systemOpendir()(path);
}

extern "C" DIR* fdopendir(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && listingRefused(st)) return nullptr;
    return systemFdopendir()(fd);
}

extern "C" int fsync(int fd) {
    {
        const std::lock_guard<std::mutex> lock(faultMutex());
        // Checked on every call, so files created in the folder after arming fail too.
        if (folderFault().armed && inFolder(fd, folderFault())) {
            errno = EIO;
            return -1;
        }
    }
    return systemFsync()(fd);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    {
        const std::lock_guard<std::mutex> lock(faultMutex());
        Fault& f = fault();
        struct stat st {};
        // Each write takes the lock and calls fstat while a fault is armed.
        if (f.armed && ::fstat(fd, &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode) {
            if (f.bytesLeft == 0) {
                errno = EIO;
                return -1;
            }
            // For example, with 10 bytes left, a 25-byte write writes 10 and returns 10; the next
            // write fails with EIO. A failed real write leaves the budget unchanged.
            const ssize_t n = systemWrite()(fd, data, std::min(size, f.bytesLeft));
            if (n > 0) f.bytesLeft -= size_t(n);
            return n;
        }
    }
    return systemWrite()(fd, data, size);
}
