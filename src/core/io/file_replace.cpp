#include "core/io/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

namespace pdb {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

// Everything from the start of a file.
constexpr size_t kWholeFile = SIZE_MAX;

enum class Way {
    Create,     // no file yet: a temporary file renamed into place
    Rename,     // one name: a temporary file renamed over it
    InPlace,    // several hard links, or a folder that may not be written: the file itself rewritten
};

struct Target {
    const FileWrite* write = nullptr;
    std::string file;                   // the path with its symbolic links followed
    Way way = Way::Create;
    struct stat old {};                 // the existing file, unless Create
    FileHandle inPlace;                 // InPlace: the file itself, open for reading and writing
    std::optional<Bytes> oldContent;    // to put the file back after a later failure
    std::string temp;                   // the staged content, until it is renamed
    bool placed = false;                // the file holds new content, wholly or in part
    size_t changedUpTo = kWholeFile;    // once placed: the bytes from the start that may differ from the old

    const std::string& path() const { return write->path; }
    const Bytes& content() const { return write->content; }
};

std::string folderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// "'path'", or "'path' (a link to 'file')".
std::string named(const std::string& path, const std::string& file) {
    return "'" + path + "'" + (file == path ? std::string() : " (a link to '" + file + "')");
}

Error refusal(const std::string& path, const std::string& file, int number, const std::string& reason, int e) {
    return {number, "Cannot write " + named(path, file) + ": " + reason + ".", path, e};
}

Error failure(const std::string& path, const std::string& file, int e) {
    return refusal(path, file, errorNumber(e, file), std::strerror(e), e);
}

// `path` with the symbolic links of its last component followed; a relative link leads
// from the folder the link is in.
Result<std::string> followLinks(const std::string& path) {
    std::string file = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
        std::error_code ec;
        const fs::path to = fs::read_symlink(file, ec);
        if (ec) return failure(path, file, ec.value());
        file = to.is_absolute() ? to.string() : (fs::path(file).parent_path() / to).string();
    }
    return failure(path, file, ELOOP);
}

// 0 when the folder may be written by this process and is not marked read-only (its
// owner may not write it: the superuser too keeps out of such a folder); else errno.
int folderWriteError(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if ((st.st_mode & S_IWUSR) == 0) return EACCES;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

Error cannotKeepContent(const Target& t, int number, int e) {
    return refusal(t.path(), t.file, number, "its content cannot be read to keep it safe while it is rewritten", e);
}

// Opens the file to be written in place, once and without following a link, and makes
// sure that it is still the file inspected: a name swapped for a link or for another
// file since is refused, never written through.
Result<Target> openInPlace(Target t) {
    const int fd = ::open(t.file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    auto replaced = [&] {
        return refusal(t.path(), t.file, errBadFileName, "it was replaced by another file while it was being written",
                       EINVAL);
    };
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP) return replaced();
        if (e == EACCES && ::access(t.file.c_str(), R_OK) != 0) return cannotKeepContent(t, errPermission, e);
        return failure(t.path(), t.file, e);
    }
    t.inPlace = FileHandle(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(t.path(), t.file, errno);
    if (st.st_dev != t.old.st_dev || st.st_ino != t.old.st_ino) return replaced();
    return t;
}

// How `write` goes to disk, or why it cannot; the old content is kept when a later
// failure may need it back (for a file written in place, once it is locked).
Result<Target> inspect(const FileWrite& write, bool keepOldContent) {
    Result<std::string> file = followLinks(write.path);
    if (!file) return file.error();
    Target t;
    t.write = &write;
    t.file = *file;
    auto refuse = [&](int number, const std::string& reason, int e) { return refusal(t.path(), t.file, number, reason, e); };
    const std::string folder = folderOf(t.file);

    if (::lstat(t.file.c_str(), &t.old) == 0) {
        if (S_ISDIR(t.old.st_mode)) return refuse(errFileNotFound, "it is a folder, not a file", EISDIR);
        if (!S_ISREG(t.old.st_mode)) return refuse(errBadFileName, "it is not a regular file", EINVAL);
        // Read-only for every user: the superuser too must not replace a file marked so.
        if ((t.old.st_mode & S_IWUSR) == 0) return refuse(errPermission, "the file is read-only", EACCES);
        t.way = t.old.st_nlink > 1 || folderWriteError(folder) != 0 ? Way::InPlace : Way::Rename;
        if (t.way == Way::InPlace) return openInPlace(std::move(t));
        if (keepOldContent) {
            Result<Bytes> old = readWholeFile(t.file);
            if (old) t.oldContent = std::move(*old);
        }
    } else if (errno != ENOENT) {
        return failure(t.path(), t.file, errno);
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return refuse(errPathNotFound, "the folder '" + folder + "' does not exist", ENOENT);
    if (const int e = folderWriteError(folder))
        return refuse(errorNumber(e, t.file), "the folder '" + folder + "' cannot be written", e);
    return t;
}

// What makes two targets one file: its device and inode, or for a file still to be
// created its path with every link in its folders followed.
std::string identity(const Target& t) {
    if (t.way != Way::Create) return std::to_string(t.old.st_dev) + ":" + std::to_string(t.old.st_ino);
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(t.file, ec), ec).string();
}

// Refuses the first of `targets` whose file is no longer the version its new content was
// made from: another program wrote, replaced or removed it since.
std::optional<Error> refuseChanged(const std::vector<Target>& targets) {
    for (const Target& t : targets) {
        if (!t.write->readAs) continue;
        const Result<Bytes> now = t.way == Way::InPlace ? readWholeFile(t.inPlace.fd(), t.file) : readWholeFile(t.file);
        const Result<FileVersion> version = now ? fileVersion(t.file, *now) : Result<FileVersion>(now.error());
        if (!version || *version != *t.write->readAs)
            return refusal(t.path(), t.file, errFileChanged, "another program changed it since it was read", 0);
    }
    return std::nullopt;
}

std::optional<Error> refuseSameFile(const std::vector<Target>& targets) {
    std::map<std::string, const Target*> seen;
    for (const Target& t : targets) {
        const auto [it, added] = seen.emplace(identity(t), &t);
        if (!added)
            return Error{errBadFileName,
                         "Cannot write both '" + it->second->path() + "' and '" + t.path() + "': they are one file.",
                         t.path()};
    }
    return std::nullopt;
}

// Locks each file to be written in place and reads its old content under the lock, so
// that another writer of the file waits until this one has written it whole. The files
// are locked in the order of their device and inode: two calls writing the same files
// cannot each hold a lock that the other waits for.
Status lockInPlace(std::vector<Target>& targets) {
    std::vector<Target*> inPlace;
    for (Target& t : targets)
        if (t.way == Way::InPlace) inPlace.push_back(&t);
    std::sort(inPlace.begin(), inPlace.end(), [](const Target* a, const Target* b) {
        return std::tie(a->old.st_dev, a->old.st_ino) < std::tie(b->old.st_dev, b->old.st_ino);
    });
    for (Target* t : inPlace) {
        int locked = 0;
        while ((locked = ::flock(t->inPlace.fd(), LOCK_EX)) != 0 && errno == EINTR) {}
        if (locked != 0) return failure(t->path(), t->file, errno);
        Result<Bytes> old = readWholeFile(t->inPlace.fd(), t->file);
        if (!old) return cannotKeepContent(*t, old.error().number, old.error().systemError);
        t->oldContent = std::move(*old);
    }
    return success();
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Staged files whose writeback has started, kept open until one round of flushes makes
// them durable: on a journaling file system the first flush commits the journal for them
// all, and the others cost little. At most kFlushBatch are held open, well inside the
// open-file limit.
class PendingFlushes {
public:
    // Room for a whole batch, so that taking a file never fails to allocate.
    PendingFlushes() { m_open.reserve(kFlushBatch); }
    PendingFlushes(const PendingFlushes&) = delete;
    PendingFlushes& operator=(const PendingFlushes&) = delete;
    ~PendingFlushes() {
        for (const Open& o : m_open) ::close(o.fd);
    }

    // Takes the open temporary file of `t`; flushes every held file once the batch is full.
    Status add(const Target& t, int fd) {
        m_open.push_back({&t, fd});
        return m_open.size() < kFlushBatch ? success() : flush();
    }

    // Flushes and closes every held file; the error names the first that failed.
    Status flush() {
        std::optional<Error> failed;
        for (const Open& o : m_open) {
            int e = failed || ::fsync(o.fd) == 0 ? 0 : errno;
            if (::close(o.fd) != 0 && e == 0) e = errno;
            if (!failed && e != 0) failed = failure(o.target->path(), o.target->file, e);
        }
        m_open.clear();
        return failed ? Status(*failed) : success();
    }

private:
    static constexpr size_t kFlushBatch = 128;
    struct Open {
        const Target* target;
        int fd;
    };
    std::vector<Open> m_open;
};

// Writes the new content to a temporary file beside the target, with the target's
// owner, group and mode; its writeback is started, and `pending` flushes it together
// with the others.
Status stage(Target& t, PendingFlushes& pending) {
    // A short name of its own: the target's name with anything added may be too long.
    std::string temp = (fs::path(folderOf(t.file)) / ".quillet-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure(t.path(), t.file, errno);
    t.temp = temp;
    const bool replacing = t.way == Way::Rename;
    // Owner and group first: giving a file away may clear its set-ID bits.
    const bool ok = (!replacing || ::fchown(fd, t.old.st_uid, t.old.st_gid) == 0 || errno == EPERM) &&
                    ::fchmod(fd, replacing ? t.old.st_mode & 07777 : defaultFileMode()) == 0 &&
                    writeAll(fd, t.content().data(), t.content().size());
    if (!ok) {
        const int e = errno;
        ::close(fd);
        return failure(t.path(), t.file, e);
    }
    // Only a head start for the flush, which reports any failure of the writeback.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return pending.add(t, fd);
}

// Makes room for a file of `size` bytes before any byte of it is changed, so that a full
// disk or a file-size limit stops the write while the file is still whole; 0 or errno.
// A file system that cannot reserve room is written without.
int reserve(int fd, size_t size) {
    const int e = ::posix_fallocate(fd, 0, off_t(size));
    return e == EOPNOTSUPP || e == EINVAL ? 0 : e;
}

// Writes bytes [0, upTo) of `content` over the start of the open file, then cuts the file
// to the length of `content` and flushes it; 0 or errno. `written` receives how many
// bytes from the start were written over, kWholeFile once all were.
int overwrite(int fd, const Bytes& content, size_t upTo, size_t& written) {
    const size_t count = std::min(upTo, content.size());
    written = 0;
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (!writeAll(fd, content.data(), count)) {
        const int e = errno;
        const off_t reached = ::lseek(fd, 0, SEEK_CUR);
        written = reached < 0 ? kWholeFile : size_t(reached);
        return e;
    }
    written = kWholeFile;
    return ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0 ? 0 : errno;
}

// overwrite() on the file at `path`.
int overwrite(const std::string& path, const Bytes& content, size_t upTo, size_t& written) {
    written = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = overwrite(fd, content, upTo, written);
    if (::close(fd) != 0 && e == 0) e = errno;
    return e;
}

// Rewrites the file itself with the new content, once room for it is reserved.
Status rewriteInPlace(Target& t) {
    const int fd = t.inPlace.fd();
    const size_t oldSize = t.oldContent->size();
    int e = t.content().size() > oldSize ? reserve(fd, t.content().size()) : 0;
    if (e != 0) {
        // A failed reservation may have lengthened the file, and changed nothing else.
        t.changedUpTo = 0;
        t.placed = ::ftruncate(fd, off_t(oldSize)) != 0;
    } else {
        t.placed = true;
        e = overwrite(fd, t.content(), kWholeFile, t.changedUpTo);
    }
    return e == 0 ? success() : Status(failure(t.path(), t.file, e));
}

Status place(Target& t) {
    if (t.way == Way::InPlace) return rewriteInPlace(t);
    if (::rename(t.temp.c_str(), t.file.c_str()) != 0) return failure(t.path(), t.file, errno);
    t.temp.clear();
    t.placed = true;
    return success();
}

// Flushes once each folder that a file was renamed into, so that the new names survive a
// crash. A folder that cannot be opened for reading, or whose file system cannot flush a
// folder, is left to the system: the files in it are complete either way.
Status flushFolders(const std::vector<Target>& targets) {
    std::set<std::string> flushed;
    for (const Target& t : targets) {
        if (!t.placed || t.way == Way::InPlace) continue;
        const std::string folder = folderOf(t.file);
        if (!flushed.insert(folder).second) continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        const int e = ::fsync(fd) == 0 || errno == EINVAL || errno == EOPNOTSUPP ? 0 : errno;
        ::close(fd);
        if (e != 0) return failure(t.path(), t.file, e);
    }
    return success();
}

// Takes back what was done for `t`: its temporary file, the file it created, the new
// content it gave an existing file. False when the file cannot be put back.
bool undo(const Target& t) {
    if (!t.temp.empty()) ::unlink(t.temp.c_str());
    if (!t.placed) return true;
    if (t.way == Way::Create) return ::unlink(t.file.c_str()) == 0 || errno == ENOENT;
    // Only the bytes written over need their old values back, which needs no new room.
    size_t written = 0;
    if (!t.oldContent) return false;
    if (t.way == Way::InPlace) return overwrite(t.inPlace.fd(), *t.oldContent, t.changedUpTo, written) == 0;
    return overwrite(t.file, *t.oldContent, t.changedUpTo, written) == 0;
}

// Undoes every target and says in `error` what stays changed; `several` when the call
// was to write more than one file.
Error undoAll(const std::vector<Target>& targets, Error error, bool several) {
    bool anyPlaced = false;
    for (const Target& t : targets) {
        anyPlaced = anyPlaced || t.placed;
        if (!undo(t)) error.changedFiles.push_back(t.path());
    }
    if (!error.changedFiles.empty() && !several) {
        error.description += " The file is damaged: it may hold part of the new content, and its old content could"
                             " not be written back. Write it again once the fault is mended, or write to another"
                             " file.";
    } else if (!error.changedFiles.empty()) {
        error.description += " These files were already written and could not be put back:";
        for (const std::string& path : error.changedFiles)
            error.description += " '" + path + "'" + (&path == &error.changedFiles.back() ? "." : ",");
    } else if (anyPlaced) {
        error.description += several ? " Every file already written was put back as it was."
                                     : " Its old content was written back.";
    } else if (several) {
        error.description += " No file was written.";
    }
    return error;
}

// The folder locks this thread holds, by the folder's device and inode, with how many
// FolderLocks hold each.
struct HeldFolder {
    FileHandle folder;
    int holders = 0;
};
std::map<std::pair<dev_t, ino_t>, HeldFolder>& heldFolders() {
    thread_local std::map<std::pair<dev_t, ino_t>, HeldFolder> held;
    return held;
}

}  // namespace

bool FileVersion::operator==(const FileVersion& o) const {
    return std::tie(device, inode, size, modifiedNs, changedNs, contentHash) ==
           std::tie(o.device, o.inode, o.size, o.modifiedNs, o.changedNs, o.contentHash);
}

Result<FileVersion> fileVersion(const std::string& path, const Bytes& content) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return systemError(errno, path, "Cannot read");
    const auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
    return FileVersion{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), ns(st.st_mtim),
                       ns(st.st_ctim),       std::hash<std::string_view>{}(bytes)};
}

FolderLocks::FolderLocks(const std::vector<std::string>& files) {
    std::map<std::pair<dev_t, ino_t>, FileHandle> folders;
    std::set<std::string> named;    // the many files of one folder open it once
    for (const std::string& file : files) {
        if (file.empty()) continue;
        const Result<std::string> followed = followLinks(file);
        const std::string path = folderOf(followed ? *followed : file);
        if (!named.insert(path).second) continue;
        FileHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (folder.fd() >= 0 && ::fstat(folder.fd(), &st) == 0)
            folders.emplace(std::make_pair(st.st_dev, st.st_ino), std::move(folder));
    }
    auto& held = heldFolders();
    for (auto& [id, folder] : folders) {
        auto it = held.find(id);
        if (it == held.end()) {
            int locked = 0;
            while ((locked = ::flock(folder.fd(), LOCK_EX)) != 0 && errno == EINTR) {}
            if (locked != 0) continue;
            it = held.emplace(id, HeldFolder{std::move(folder), 0}).first;
        }
        ++it->second.holders;
        m_held.push_back(id);
    }
}

FolderLocks::~FolderLocks() {
    auto& held = heldFolders();
    for (const auto& id : m_held) {
        const auto it = held.find(id);
        if (--it->second.holders == 0) held.erase(it);
    }
}

Status replaceFiles(const std::vector<FileWrite>& writes, const WriteProgress& progress) {
    const bool several = writes.size() > 1;
    std::vector<std::string> paths;
    for (const FileWrite& write : writes) paths.push_back(write.path);
    const FolderLocks locks(paths);
    std::vector<Target> targets;
    targets.reserve(writes.size());
    for (const FileWrite& write : writes) {
        Result<Target> t = inspect(write, several);
        if (!t) return undoAll(targets, t.error(), several);
        targets.push_back(std::move(*t));
    }
    if (auto same = refuseSameFile(targets)) return undoAll(targets, *same, several);
    if (Status locked = lockInPlace(targets); !locked) return undoAll(targets, locked.error(), several);
    PendingFlushes pending;
    size_t kept = targets.size();
    for (size_t i = 0; i < targets.size(); ++i) {
        Target& t = targets[i];
        if (t.way != Way::InPlace)
            if (Status staged = stage(t, pending); !staged)
                return undoAll(targets, staged.error(), several);
        if (progress && !progress(i + 1)) {
            kept = i + 1;
            break;
        }
    }
    if (Status flushed = pending.flush(); !flushed) return undoAll(targets, flushed.error(), several);
    targets.resize(kept);
    if (auto changed = refuseChanged(targets)) return undoAll(targets, *changed, several);
    for (size_t i = 0; i < targets.size(); ++i) {
        if (Status placed = place(targets[i]); !placed) return undoAll(targets, placed.error(), several);
    }
    // Every file is whole in place by now; only its new name may not yet survive a crash,
    // which taking the content back would not mend.
    if (Status named = flushFolders(targets); !named) {
        Error error = named.error();
        error.description += several ? " Every file was written whole, but their folder could not be flushed to disk:"
                                       " after a crash the new files may be missing."
                                     : " The file was written whole, but its folder could not be flushed to disk:"
                                       " after a crash the new file may be missing.";
        for (const Target& t : targets)
            if (t.placed) error.changedFiles.push_back(t.path());
        return error;
    }
    return success();
}

Status replaceFile(const std::string& path, Bytes content) {
    std::vector<FileWrite> writes;
    writes.push_back({path, std::move(content)});
    return replaceFiles(writes);
}

}  // namespace pdb
