#pragma once
// Links in other documents that follow the edits of the document they point into.

#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/text_change.h"

namespace pdb {

// Where a position of a document's text before some edits stands after them.
using PositionMap = std::function<int32_t(int32_t)>;

// The map through `edits`, in the order they were made: each moves a position as it
// moves the target of a link into the same document (movedTarget), so a target whose
// character was deleted goes to the first character after the deletion, and one on
// moved characters goes with them.
PositionMap positionMapThrough(std::vector<TextEdit> edits);

// In each file of `paths` (empty paths are passed over), moves the target position of
// every link to the document `targetName` by `map`. The files of the document itself
// (whose database name is `targetName`) are passed over: its links into itself follow
// its edits in its mark model. Nothing else changes, a file none of whose targets move is
// only read (its header, record list and records after the text), and all files or none
// are written, with the staging and putting back of renameLinkTargets().
//
// For a document read from a file, edited and about to be saved: `edits` are the edits
// made since it was read (or last saved), and `paths` the other documents of its folder
// (documentFilesIn) and any open elsewhere. To ask the user first, filesLinkingTo() tells
// which files may change.
Status moveLinkTargets(const std::vector<std::string>& paths, const std::string& targetName, const PositionMap& map);

// moveLinkTargets() over every document file of `folder` and `alsoPaths`, as one change.
// Fails also when the folder cannot be listed.
Status moveLinkTargetsInFolder(const std::string& folder, const std::string& targetName, const PositionMap& map,
                               const std::vector<std::string>& alsoPaths = {});

}  // namespace pdb
