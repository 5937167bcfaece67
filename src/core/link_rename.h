#pragma once
// Pointing the links of other documents at a document's new name.

#include <string>
#include <vector>

#include "core/error.h"

namespace pdb {

// The 32-byte target field for `newName`: its characters, one NUL and blanks, cut to
// 32 characters.
std::string linkTargetField(const std::string& newName);

// In each file of `paths` (empty paths are passed over), rewrites the target field of
// every link record whose target, stripped of blanks, equals `oldName` without regard to
// case; a link record cut short is rewritten only when the reader keeps it. Nothing else
// in a file changes, no record moves; a file without such links, or of another type
// than "TEXt", is only read, and only its header, record list and records after the
// text. A file listed twice is written once.
//
// All files or none: every new content is built in memory first, then all are put in
// place by replaceFiles(). A file that cannot be read or written leaves every file as it
// was, or names in Error::changedFiles those that could not be put back. With
// `unreadable`, a file that cannot be read is passed over instead and its failure added
// there, in the order given; the files that can be read are then all changed or none.
Status renameLinkTargets(const std::vector<std::string>& paths, const std::string& oldName,
                         const std::string& newName, std::vector<Error>* unreadable = nullptr);

// renameLinkTargets() over every document file of `folder` (documentFilesIn) and
// `alsoPaths` (the open documents kept elsewhere, say), as one change: all files or none.
// To ask the user first, filesLinkingTo() tells which files it would change. Fails also
// when the folder cannot be listed; `unreadable` as for renameLinkTargets().
Status renameLinkTargetsInFolder(const std::string& folder, const std::string& oldName, const std::string& newName,
                                 const std::vector<std::string>& alsoPaths = {},
                                 std::vector<Error>* unreadable = nullptr);

}  // namespace pdb
