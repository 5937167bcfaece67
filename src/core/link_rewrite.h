#pragma once
// Changing the link records of other documents in place, all files or none: what
// renaming and moving link targets share.

#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/io/file_access.h"

namespace pdb {

// Changes `start`, the first kLinkRecordSize bytes of a link record (zeros past the end
// of the file), to what the record is to hold.
using LinkRecordChange = std::function<void(Bytes& start)>;

// In each file of `paths` (empty paths are passed over), passes every link record that
// the reader keeps (a cut one only when its target name is whole) and whose target
// names the document `targetName` (namesDocument) to `change`, and writes back the bytes
// that lie within the record and the file. Nothing else in a file changes, no record
// moves; a file whose records `change` leaves as they were, or whose type is not
// "TEXt", is only read, and only its header, record list and records after the text. A file listed twice, under one path or
// two, is read and written once.
//
// All files or none: every new content is built in memory first, then all are put in
// place by replaceFiles(). A file that cannot be read or written leaves every file as it
// was, or names in Error::changedFiles those that could not be put back. The folders of
// `paths` are locked (FolderLocks) from the first read to the last rename, and a file
// that another program changed in between fails the whole (errFileChanged, naming it):
// its changes are never written over.
// With `leaveTargetDocument`, a file whose own database name names `targetName` is
// passed over too. With `unreadable`, so is a file that cannot be read: its failure is
// added there, and the other files are changed, all or none.
// `beforeReplacing`, when given, runs once every new content is built and before any file
// is replaced: a test seam where another program's save can be made to fall.
Status rewriteLinkRecords(const std::vector<std::string>& paths, const std::string& targetName,
                          const LinkRecordChange& change, bool leaveTargetDocument = false,
                          std::vector<Error>* unreadable = nullptr,
                          const std::function<void()>& beforeReplacing = {});

}  // namespace pdb
