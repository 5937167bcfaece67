/*
 * Wraps POSIX file calls as Result values for the format operations. Every read opens through
 * openRegularFile, which refuses folders, pipes, devices and sockets before any byte is read.
 * readWhole sizes its buffer from fstat and then reads on from the end, so a file that grew since
 * is still read whole, up to INT32_MAX bytes. Failed calls become Error values through errorNumber
 * and systemError. FileHandle and FileReader close their descriptors when they go, and FileReader
 * reads by offset with pread, so it keeps no file position.
 */
#include "core/io/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/io/huge_pages.h"

namespace fs = std::filesystem;

namespace pdb {
namespace {

// A path that names a folder is no file.
std::optional<Error> refuseFolder(const std::string& path) {
    std::error_code ec;
    // A folder is reported as errFileNotFound but keeps EISDIR as its system error.
    if (fs::is_directory(path, ec)) return Error{errFileNotFound, "'" + path + "' is a folder, not a file.", path, EISDIR};
    return std::nullopt;
}

}  // namespace

int errorNumber(int e, const std::string& path) {
    switch (e) {
    // A missing file in an existing folder is errFileNotFound; a missing folder on the way is
    // errPathNotFound. For "a/b/c.pdb" with no "a/b", the parent test fails and the answer is
    // errPathNotFound. A bare name has an empty parent and counts as errFileNotFound.
    case ENOENT: {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        return parent.empty() || fs::is_directory(parent, ec) ? errFileNotFound : errPathNotFound;
    }
    case ENOTDIR: return errPathNotFound;
    case EISDIR: return errFileNotFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EBUSY: return errPermission;
    case ENAMETOOLONG: case EINVAL: case EILSEQ: case ELOOP: return errBadFileName;
    default: return errDiskFull;  // ENOSPC, EDQUOT, EIO, EFBIG and other device failures
    }
}

Error systemError(int errnoValue, const std::string& path, const std::string& what) {
    return {errorNumber(errnoValue, path), what + " '" + path + "': " + std::strerror(errnoValue) + ".", path,
            errnoValue};
}

Error fileTooLarge(const std::string& path) {
    return {errOverflow, "'" + path + "' is too large for a Palm database file.", path};
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
        // interrupted call is retried.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The self-move test keeps the descriptor from being closed just before it would be kept.
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
}

namespace {

// Opens without blocking, so that a pipe without a writer cannot hold the open, then
// accepts only a regular file: reading a pipe, a device or a socket may never end.
Result<int> openRegularFile(const std::string& path, int64_t& size) {
    if (auto folder = refuseFolder(path)) return *folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return systemError(errno, path, "Cannot open");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return systemError(e, path, "Cannot read");
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return *refuseFolder(path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{errBadFileName, "'" + path + "' is not a regular file.", path};
    }
    // Blocking is turned back on once the file is known to be regular, so later reads wait for
    // data as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = int64_t(st.st_size);
    return fd;
}

// Appends up to `limit` bytes read from `fd` to `bytes`; false with errno set on failure.
template <class Buffer>
bool readUpTo(int fd, size_t limit, Buffer& bytes) {
    // Each read asks for at most the room left below `limit`, so `bytes` never grows past it.
    uint8_t chunk[65536];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A read of zero bytes is the end of the file.
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return true;
}

// `size` zero bytes, on huge pages where that pays.
template <class Buffer = Bytes>
Buffer bufferOf(size_t size) {
    Buffer bytes;
    reserveLarge(bytes, size);
    bytes.resize(size);
    return bytes;
}

// Reads `size` bytes at `offset` of `fd` into `data`, fewer where the file ends first;
// the number read, or -1 with errno set.
ssize_t readFully(int fd, uint8_t* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        // pread takes its offset explicitly, so a short read simply continues at offset + done.
        const ssize_t n = ::pread(fd, data + done, size - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

}  // namespace

Result<FileStart> readFileStart(const std::string& path, size_t limit) {
    FileStart start;
    const Result<int> fd = openRegularFile(path, start.fileSize);
    if (!fd) return fd.error();
    const FileHandle file(*fd);
    // The reservation is capped at the smaller of the file size and `limit`, so a huge file does
    // not allocate more than will be read.
    start.bytes.reserve(size_t(std::min<int64_t>(start.fileSize, int64_t(limit))));
    if (!readUpTo(file.fd(), limit, start.bytes)) return systemError(errno, path, "Cannot read");
    return start;
}

namespace {

// The bytes read between two reports of a read's progress.
constexpr size_t kReadPiece = size_t(4) << 20;

// The open regular file `fd` of `size` bytes, read whole from its start.
template <class Buffer>
Result<Buffer> readWhole(int fd, int64_t size, const std::string& path, const BytesProgress& progress = {}) {
    constexpr size_t kLimit = size_t(INT32_MAX);
    const Error tooLarge = fileTooLarge(path);
    // The size is checked before the buffer is allocated, so an oversized file allocates nothing.
    if (size > int64_t(kLimit)) return tooLarge;
    // Straight into a buffer of the size found; a file that grew since goes on in pieces.
    Buffer bytes = bufferOf<Buffer>(size_t(size));
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    // Without a progress callback the whole file is one piece, read with a single readFully call.
    const size_t piece = progress ? kReadPiece : bytes.size();
    size_t done = 0;
    bool shrank = false;
    while (done < bytes.size() && !shrank) {
        const size_t wanted = std::min(piece, bytes.size() - done);
        const ssize_t n = readFully(fd, data + done, wanted, off_t(done));
        if (n < 0) return systemError(errno, path, "Cannot read");
        done += size_t(n);
        // Fewer bytes than asked means the file shrank since fstat; the loop ends and the buffer
        // is cut to what was read.
        shrank = size_t(n) < wanted;
        // A stop from the callback is no failure: the bytes read so far are returned.
        if (progress && !progress(done, bytes.size())) {
            bytes.resize(done);
            return bytes;
        }
    }
    bytes.resize(done);
    // When nothing was missing, reading goes on past the stat size. For example, a file stat'ed at
    // 10 bytes that now has 15 gets its 5 new bytes appended. The cap of kLimit + 1 lets the test
    // below see that the limit was passed.
    if (!shrank && (::lseek(fd, off_t(done), SEEK_SET) < 0 || !readUpTo(fd, kLimit + 1, bytes)))
        return systemError(errno, path, "Cannot read");
    if (bytes.size() > kLimit) return tooLarge;
    return bytes;
}

template <class Buffer>
Result<Buffer> readWhole(const std::string& path, const BytesProgress& progress = {}) {
    int64_t size = 0;
    const Result<int> fd = openRegularFile(path, size);
    if (!fd) return fd.error();
    const FileHandle file(*fd);
    return readWhole<Buffer>(file.fd(), size, path, progress);
}

}  // namespace

Result<Bytes> readWholeFile(const std::string& path) { return readWhole<Bytes>(path); }

Result<Bytes> readWholeFile(int fd, const std::string& path) {
    struct stat st {};
    // The size comes from the descriptor's own fstat, and the reads start at offset 0 whatever the
    // descriptor's position.
    if (::fstat(fd, &st) != 0) return systemError(errno, path, "Cannot read");
    return readWhole<Bytes>(fd, int64_t(st.st_size), path);
}

Result<std::string> readWholeFileAsString(const std::string& path, const BytesProgress& progress) {
    return readWhole<std::string>(path, progress);
}

Result<FileReader> FileReader::open(const std::string& path) {
    int64_t size = 0;
    const Result<int> fd = openRegularFile(path, size);
    if (!fd) return fd.error();
    return FileReader(*fd, size, path);
}

FileReader::FileReader(FileReader&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_path(std::move(other.m_path)) {}

FileReader::~FileReader() {
    if (m_fd >= 0) ::close(m_fd);
}

Result<Bytes> FileReader::readAt(int64_t offset, size_t size) const {
    // The buffer is allocated zeroed at the full size, then cut to the bytes actually read. An
    // offset at or past the end gives an empty result.
    Bytes bytes = bufferOf(size);
    const ssize_t done = readFully(m_fd, bytes.data(), size, off_t(offset));
    if (done < 0) return systemError(errno, m_path, "Cannot read");
    bytes.resize(size_t(done));
    return bytes;
}

bool FileExists(const std::string& path) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    std::error_code ec;
    // A name starting with '.' counts as hidden and answers false, as does a path ending in a
    // separator, whose file name is empty. The error_code overload answers false instead of
    // throwing.
    return !name.empty() && name[0] != '.' && fs::is_regular_file(p, ec);
}

}  // namespace pdb
