#pragma once
// Which documents a link names, and the documents of a folder.

#include <string>
#include <vector>

#include "core/error.h"

namespace pdb {

// True when a link whose target document field reads `targetDocument` names the
// document `name`: the target stripped of blanks equals `name` without regard to case,
// as renaming and following compare them.
bool namesDocument(const std::string& targetDocument, const std::string& name);

// The files of `folder` that may be documents: visible regular files whose names end in
// ".pdb" or ".prc" in any letter case, sorted by path. Fails when the folder cannot be
// listed.
Result<std::vector<std::string>> documentFilesIn(const std::string& folder);

// Those of `paths` (empty ones passed over) that are Palm text documents holding a link,
// as a reader keeps it, to the document `name`, in the order given: the files that
// moveLinkTargets() may change, and renameLinkTargets() would, to ask the user about
// first. A file whose own database name is `name` is passed over: it is the document
// itself, whose links into itself follow it in its mark model. Reads only headers, record
// lists and the records after the text. Fails on a file that cannot be read.
Result<std::vector<std::string>> filesLinkingTo(const std::vector<std::string>& paths, const std::string& name);

struct FilesLinking {
    std::vector<std::string> files;     // as filesLinkingTo() answers them
    std::vector<Error> unreadable;      // the failure of each file that could not be read,
                                        // in the order given
};

// filesLinkingTo() that passes over a file it cannot read, and lists why.
FilesLinking readableFilesLinkingTo(const std::vector<std::string>& paths, const std::string& name);

}  // namespace pdb
