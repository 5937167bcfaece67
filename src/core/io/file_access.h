#pragma once
// The file system as the format operations use it: whole-file reads, in-place field
// writes, file tests, and the failures of system calls as error values.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace pdb {

using Bytes = std::vector<uint8_t>;

// The failure for a failed system call on `path`, numbered from `errnoValue`.
Error systemError(int errnoValue, const std::string& path, const std::string& what);
// The number of the failure that `errnoValue` stands for, on `path`.
int errorNumber(int errnoValue, const std::string& path);

// The failure for a file longer than a Palm database file can be (INT32_MAX bytes).
Error fileTooLarge(const std::string& path);

// Writes all of `size` bytes to `fd`; false with errno set when a write fails.
bool writeAll(int fd, const uint8_t* data, size_t size);

// The first bytes of a file and the size of the whole file.
struct FileStart {
    Bytes bytes;
    int64_t fileSize = 0;
};

// An open file descriptor, closed when the handle goes; -1 holds none.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads an existing regular file whole; never creates one. Folders, pipes, devices and
// sockets are refused before anything is read from them.
Result<Bytes> readWholeFile(const std::string& path);
// readWholeFile() from the start of the regular file open as `fd`; `path` names it in
// the error.
Result<Bytes> readWholeFile(int fd, const std::string& path);
// Told how many of a piece of work's bytes are done so far, and of how many; answers
// false to stop the work there.
using BytesProgress = std::function<bool(size_t doneBytes, size_t allBytes)>;
// readWholeFile() into a string, for a file of text, telling `progress` after each piece
// read. Stopped, it answers the bytes read until then.
Result<std::string> readWholeFileAsString(const std::string& path, const BytesProgress& progress = {});

// Reads at most `limit` bytes from the start of an existing regular file, refusing
// what readWholeFile refuses.
Result<FileStart> readFileStart(const std::string& path, size_t limit);

// An existing regular file opened for reading pieces of it, refused as readWholeFile
// refuses a file; closed when the reader goes.
class FileReader {
public:
    static Result<FileReader> open(const std::string& path);
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    FileReader(const FileReader&) = delete;
    ~FileReader();

    int64_t size() const { return m_size; }
    // `size` bytes from `offset`; fewer, down to none, where the file ends first.
    Result<Bytes> readAt(int64_t offset, size_t size) const;

private:
    FileReader(int fd, int64_t size, std::string path) : m_fd(fd), m_size(size), m_path(std::move(path)) {}
    int m_fd;
    int64_t m_size;
    std::string m_path;
};

// True when `path` names a visible regular file, its links followed; false for an
// invalid path as well. A path is taken as it is: '*' and '?' in it are characters of a
// name, never wildcards.
bool FileExists(const std::string& path);

}  // namespace pdb
