#pragma once
// Input/output errors on one file, or on flushing the files of one folder, for tests of
// what a failed write leaves behind; a folder that cannot be listed, which its permissions
// cannot make for a test run as root; and an action run just before a file is opened, for
// tests of what another process may do in between.
//
// The library that holds these replaces write() and fsync() for the whole process: linked
// into a test program, or preloaded into another program (LD_PRELOAD) and armed there by
// the environment: QUILLET_FAIL_WRITES_TO names the file, QUILLET_FAIL_WRITES_AFTER the
// bytes let through. Once armed, writes to that file, by whatever name and descriptor
// (its device and inode decide), fail with EIO after that many bytes; other files are
// written as usual. QUILLET_FAIL_FLUSHES_IN names a folder: fsync() of any file in it,
// new files too, fails with EIO.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

extern "C" {
// Arms the fault for the file `path` names now; false when there is no such file.
bool quilletFailWritesTo(const char* path, std::size_t bytesLetThrough);
void quilletStopFailingWrites();
// Arms the flush fault for the files in the folder `path` names now; false when there is
// no such folder.
bool quilletFailFlushesIn(const char* path);
void quilletStopFailingFlushes();
// Runs `action(context)` once, just before the next open() of the path `path` (the same
// string), and then opens it. The action runs unarmed: it may open the file itself.
void quilletBeforeOpening(const char* path, void (*action)(void*), void* context);
void quilletForgetBeforeOpening();
// Listing the folder `path` names now fails with EACCES, as for a folder that may not be
// read; false when there is no such folder.
bool quilletFailListing(const char* path);
void quilletStopFailingListing();
}

// A fault of the library armed for the lifetime of the guard; `stop` disarms it.
template <void (*stop)()>
class FaultGuard {
public:
    explicit FaultGuard(bool armed) : m_armed(armed) {}
    ~FaultGuard() { stop(); }
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;
    bool armed() const { return m_armed; }

private:
    bool m_armed;
};

// Writes to one file fail for the lifetime of the guard.
class WriteFault : public FaultGuard<quilletStopFailingWrites> {
public:
    WriteFault(const char* path, std::size_t bytesLetThrough) : FaultGuard(quilletFailWritesTo(path, bytesLetThrough)) {}
};

// Flushes of the files in one folder fail for the lifetime of the guard.
class FlushFault : public FaultGuard<quilletStopFailingFlushes> {
public:
    explicit FlushFault(const char* folder) : FaultGuard(quilletFailFlushesIn(folder)) {}
};

// Listing one folder fails for the lifetime of the guard.
class ListingFault : public FaultGuard<quilletStopFailingListing> {
public:
    explicit ListingFault(const char* folder) : FaultGuard(quilletFailListing(folder)) {}
};

// `action` runs once, just before the next open() of `path`, unless the guard goes first.
class BeforeOpening : public FaultGuard<quilletForgetBeforeOpening> {
public:
    BeforeOpening(const std::string& path, std::function<void()> action)
        : FaultGuard(true), m_action(std::move(action)) {
        quilletBeforeOpening(path.c_str(), run, this);
    }

private:
    static void run(void* self) { static_cast<BeforeOpening*>(self)->m_action(); }
    std::function<void()> m_action;
};
