#pragma once
// The bounds within which a book is read, so that a hostile file (a zip bomb, a huge
// page) fails with a message instead of exhausting memory, and the error it fails with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.h"

namespace convert {

struct ImportLimits {
    uint64_t maxFileSize = uint64_t(256) << 20;     // the book file itself
    size_t maxEntries = 20000;                      // files in an EPUB's zip
    uint64_t maxEntrySize = uint64_t(64) << 20;     // one file of the zip, uncompressed
    uint64_t maxTotalSize = uint64_t(512) << 20;    // all files read from the zip, uncompressed
};

inline pdb::Error unreadableBook(const std::string& source, const std::string& why) {
    return pdb::Error{pdb::errUnreadableBook, why, source};
}

}  // namespace convert
