#pragma once
// The file system as the format operations use it: whole-file reads, in-place field
// writes, and replacing a file only once its new content is completely on disk.

#include <cstdint>
#include <string>
#include <vector>

#include "error.h"

namespace pdb {

using Bytes = std::vector<uint8_t>;

// The failure for a failed system call on `path`, numbered from `errnoValue`.
Error systemError(int errnoValue, const std::string& path, const std::string& what);

// Reads an existing regular file whole; never creates one.
Result<Bytes> readWholeFile(const std::string& path);

// Writes `content` to a temporary file in the folder of `path` and renames it over
// `path` once it is completely written and flushed. On failure the old file is
// untouched and the temporary file removed. A read-only `path` is refused
// (errPermission); the new file keeps the old file's permissions.
Status replaceFile(const std::string& path, const Bytes& content);

// Writes `bytes` at `offset` of an existing file, changing nothing else.
Status writeInPlace(const std::string& path, int64_t offset, const Bytes& bytes);

// True when at least one visible regular file matches `pattern`; the wildcards '*'
// and '?' match inside the last path component. False for an invalid path as well.
bool FileExists(const std::string& pattern);

// The visible regular files that match `pattern`, sorted by path.
std::vector<std::string> matchingFiles(const std::string& pattern);

}  // namespace pdb
