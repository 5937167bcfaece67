#pragma once
// Pointing the links of other documents at a document's new name.

#include <string>
#include <vector>

#include "error.h"

namespace pdb {

// The 32-byte target field for `newName`: its characters, one NUL and blanks, cut to
// 32 characters.
std::string linkTargetField(const std::string& newName);

// In each file of `paths` (empty paths are passed over), rewrites in place the target
// field of every link record whose target, stripped of blanks, equals `oldName` without
// regard to case. Nothing else in a file changes; a file without such links is only read.
// Stops at the first failure; files processed before it keep their changes.
Status renameLinkTargets(const std::vector<std::string>& paths, const std::string& oldName,
                         const std::string& newName);

}  // namespace pdb
