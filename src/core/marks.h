#pragma once
// A document's bookmarks and links as plain data.

#include <cstdint>
#include <string>

namespace pdb {

struct Bookmark {
    std::string caption;    // ANSI, at most 16 characters are stored
    int32_t position = 0;
};

struct Link {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t targetPosition = 0;
    std::string targetDocument;     // ANSI database name, at most 32 characters are stored
};

inline bool operator==(const Bookmark& a, const Bookmark& b) {
    return a.caption == b.caption && a.position == b.position;
}
inline bool operator==(const Link& a, const Link& b) {
    return a.offset == b.offset && a.length == b.length && a.targetPosition == b.targetPosition &&
           a.targetDocument == b.targetDocument;
}

}  // namespace pdb
