#pragma once
// Replacing whole files: a new content is complete on disk before the old one is
// touched, links are written through, and several files are written as one.

#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/io/file_access.h"

namespace pdb {

struct FileWrite {
    std::string path;
    Bytes content;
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
// 3. The contents are put in place in the order given. A failure there removes the files
//    this call created and writes the old content back into the files it had replaced
//    (kept in memory from step 1). What cannot be put back is named in the description
//    (for one file: "The file is damaged: ...") and listed in Error::changedFiles.
// 4. Each folder that got a renamed file is flushed once, so that the new names survive a
//    crash. A failure there takes nothing back, since every file is whole in place: the
//    error says so and lists every file written in Error::changedFiles.
// The error's source is the path, as given, of the file that failed.
using WriteProgress = std::function<bool(size_t filesReady)>;
Status replaceFiles(const std::vector<FileWrite>& writes, const WriteProgress& progress = {});

// replaceFiles() for one file.
Status replaceFile(const std::string& path, Bytes content);

}  // namespace pdb
