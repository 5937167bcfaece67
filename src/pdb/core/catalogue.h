#pragma once
// Looking into document files without loading their text.

#include <optional>
#include <string>
#include <vector>

#include "document.h"
#include "error.h"

namespace pdb {

// The database name when `path` is a Palm text document (type "TEXt", compared exactly);
// nothing when the file is missing, too short for a header, or of another type.
// Fails only when an existing file cannot be read.
Result<std::optional<std::string>> documentName(const std::string& path);

// The bookmarks of a document file in file order, without its links and without
// bookmark records cut short, read from the header and the records after the text alone.
Result<std::vector<Bookmark>> documentBookmarks(const std::string& path);

}  // namespace pdb
