#pragma once
// Looking into document files without loading their text.

#include <optional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/error.h"

namespace pdb {

// What a file is to the catalogue: a Palm text document and its name, or why it is none.
struct CatalogueEntry {
    std::optional<std::string> name;    // the database name of a document
    std::string notDocument;            // why it is no document, as "it is a folder, not a
                                        // file"; empty for a document
};

// A Palm text document is a file whose header reads with the type "TEXt", compared
// exactly. A path that names nothing (not even its folder), a folder, a dangling link, a
// file too short for a header, one counting more than kMaxRecordCount records and one of
// another type are none. Fails only when an existing file cannot be read.
Result<CatalogueEntry> examineFile(const std::string& path);

// The database name when `path` is a Palm text document (see examineFile); nothing for
// any other file.
Result<std::optional<std::string>> documentName(const std::string& path);

// The bookmarks of a document file in file order, without its links and without
// bookmark records cut short, read from the header and the records after the text alone.
Result<std::vector<Bookmark>> documentBookmarks(const std::string& path);

}  // namespace pdb
