#pragma once
// The bounds within which a book is read, so that a hostile file (a zip bomb, a huge
// page) fails with a message instead of exhausting memory, and the error it fails with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.h"

namespace convert {

// Reading a page costs many times its size in memory and time (its elements, then the
// book's text and marks), so the markup read is bounded, not only the file: within these
// limits a book reads in under 1 GB, while a real book of tens of MB still reads.
struct ImportLimits {
    uint64_t maxFileSize = uint64_t(256) << 20;     // the book file itself
    size_t maxEntries = 20000;                      // files in an EPUB's zip
    uint64_t maxEntrySize = uint64_t(16) << 20;     // one file of the zip, uncompressed; an HTML page
    uint64_t maxTotalSize = uint64_t(32) << 20;     // all files read from the zip, uncompressed
    uint64_t maxTextSize = uint64_t(24) << 20;      // the text of all pages of an EPUB together
};

// A Markdown book: its file, and the page its HTML rendering makes.
constexpr uint64_t kMaxMarkdownSize = uint64_t(24) << 20;
constexpr uint64_t kMaxMarkdownPageText = uint64_t(32) << 20;   // text and link addresses
constexpr size_t kMaxMarkdownElements = 1000000;
constexpr size_t kMaxMarkdownNesting = 100;     // lists and block quotes inside each other
constexpr size_t kMaxMarkdownDefinitionsInAParagraph = 1000;

inline pdb::Error unreadableBook(const std::string& source, const std::string& why) {
    return pdb::Error{pdb::errUnreadableBook, why, source};
}

}  // namespace convert
