#pragma once
// Input/output errors on one file, for tests of what a failed write leaves behind.
//
// The library that holds these replaces write() for the whole process: linked into a
// test program, or preloaded into another program (LD_PRELOAD) and armed there by the
// environment: QUILLET_FAIL_WRITES_TO names the file, QUILLET_FAIL_WRITES_AFTER the
// bytes let through. Once armed, writes to that file, by whatever name and descriptor
// (its device and inode decide), fail with EIO after that many bytes; other files are
// written as usual.

#include <cstddef>

extern "C" {
// Arms the fault for the file `path` names now; false when there is no such file.
bool quilletFailWritesTo(const char* path, std::size_t bytesLetThrough);
void quilletStopFailingWrites();
}

// Writes to one file fail for the lifetime of the guard.
class WriteFault {
public:
    WriteFault(const char* path, std::size_t bytesLetThrough) : m_armed(quilletFailWritesTo(path, bytesLetThrough)) {}
    ~WriteFault() { quilletStopFailingWrites(); }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;
    bool armed() const { return m_armed; }

private:
    bool m_armed;
};
