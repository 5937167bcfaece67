#pragma once
// Where a reference inside a book leads: paths of the book's files relative to each other.

#include <optional>
#include <string>

namespace convert {

struct HrefTarget {
    std::string path;       // the book file, from the book's root; empty: none named
    std::string fragment;   // after '#', percent-decoded; empty: the file's start
};

// The book file and fragment that `href`, read in the file at `basePath`, leads to:
// "#id" stays in `basePath`, "chapter2.xhtml#id" is taken from the folder of
// `basePath`, "../" climbs. Nothing for an external reference (one with a scheme such as
// "http:" or "mailto:", one starting with "/" or "//", one that climbs above the root).
std::optional<HrefTarget> resolveHref(const std::string& basePath, const std::string& href);

// `path` (a book file's path, "/" between folders) with "." and ".." taken out; nothing
// when it climbs above the root.
std::optional<std::string> normalisePath(const std::string& path);

}  // namespace convert
