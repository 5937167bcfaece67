#pragma once
// Replacing whole files: a new content is complete on disk before the old one is
// touched, links are written through, and several files are written as one.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/io/file_access.h"

namespace pdb {

// One state of a file as a reader saw it: which file it was (device and inode), its size,
// the times of its last change to the nanosecond, and a hash of the bytes read. The times
// alone can miss a write of the same size within one tick of the system's clock; the
// hash cannot.
struct FileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    uint64_t contentHash = 0;

    bool operator==(const FileVersion& other) const;
    bool operator!=(const FileVersion& other) const { return !(*this == other); }
};

// The version of the file at `path` (its links followed) whose bytes a reader read as
// `content`; the file is looked up now. Taken after the reading or before it alike: a
// change in between makes it a version that no later look finds.
Result<FileVersion> fileVersion(const std::string& path, const Bytes& content);

struct FileWrite {
    std::string path;
    Bytes content;
    // The version `content` was made from, for a change of an existing file's bytes:
    // the file is replaced only while it is still that version.
    std::optional<FileVersion> readAs = std::nullopt;
};

// Exclusive advisory locks (flock) on the folders of `files` (their links followed), held
// while the object lives, so that the writers of this library take turns in a folder:
// one that reads files, changes them and replaces them holds them from the first read to
// the last rename, and every replaceFiles() takes them. The folders are locked in the
// order of their device and inode, so that two holders cannot wait for each other. In one
// thread a folder already held is not locked again. A folder that cannot be locked (one
// that may not be read, a file system without locks) is left unlocked: the version check
// of FileWrite::readAs still guards its files against every other writer.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<std::string>& files);
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    ~FolderLocks();

private:
    std::vector<std::pair<dev_t, ino_t>> m_held;
};

// Gives each file of `writes` its new content, all of them or none.
//
// Where each content goes:
// - A symbolic link (a chain of them too) is followed and the file it names is written;
//   the link stays a link. A link to no file creates that file when its folder exists.
// - A file with one name gets a temporary file in its folder, renamed over it once
//   written and flushed; a reader that has the old file open keeps reading the old one.
// - A file with several hard links, and a file in a folder that may not be written (or
//   whose owner may not write it), is written in place: every name sees the new content.
//   Its old content is read first and kept in memory, and room for a longer content is
//   reserved before any byte changes, so a full disk or a file-size limit leaves it
//   whole. A failure while writing (an input/output error) writes the old bytes back.
//   The file is opened once, without following a link, and must still be the file
//   inspected: a name swapped for a link or another file in between is refused
//   (errBadFileName). From the reading of its old content until the call returns it is
//   held under an exclusive lock (flock), so that two writers of one file take turns.
// - A file written with FileWrite::readAs must still be that version when the contents
//   are put in place (step 3): else no file is written, and the error
//   (errFileChanged) names the file that another program changed.
// - A replaced file keeps its mode, and its owner and group where the system lets a
//   file be given to them; a new file gets 0666 less the umask.
//
// In what order, so that a failure leaves every file as it was:
// 1. Every target is checked before anything is written: a folder or another file that
//    is not a regular file, a read-only file (errPermission, for the superuser too), a
//    folder that does not exist (errPathNotFound), a new file in a folder that cannot be
//    written, a file to be written in place whose content cannot be read, and two paths
//    that name one file (errBadFileName) are refused.
// 2. Every new content that is renamed into place is written beside its target, in the
//    order given. After each file `progress`, when given, is told how many files are
//    ready; when it answers false, only those files go on to step 3 and the others are
//    not written. Every written file is flushed to disk before step 3, all together once
//    written (up to a batch at a time), so that one journal commit covers many of them.
//    A failure while writing or flushing (a full disk: errDiskFull) removes them all.
// 3. Every file written with FileWrite::readAs is checked to be that version still, and
//    then the contents are put in place in the order given. A failure there removes the files
//    this call created and writes the old content back into the files it had replaced
//    (kept in memory from step 1). What cannot be put back is named in the description
//    (for one file: "The file is damaged: ...") and listed in Error::changedFiles.
// 4. Each folder that got a renamed file is flushed once, so that the new names survive a
//    crash. A failure there takes nothing back, since every file is whole in place: the
//    error says so and lists every file written in Error::changedFiles.
// The folders of all targets are locked (FolderLocks) from step 1 until the call returns.
// The error's source is the path, as given, of the file that failed.
using WriteProgress = std::function<bool(size_t filesReady)>;
Status replaceFiles(const std::vector<FileWrite>& writes, const WriteProgress& progress = {});

// replaceFiles() for one file.
Status replaceFile(const std::string& path, Bytes content);

}  // namespace pdb
