#pragma once
// Large buffers filled at once (a whole file, a whole text) backed by huge pages where
// the system offers them: each first touch of a fresh page costs a fault, and a few
// megabytes of 4 KB pages cost thousands.

#include <cstddef>

namespace pdb {

// Buffers smaller than this gain nothing.
constexpr size_t kHugePageMinimum = size_t(2) << 20;

// Has the C library map every large buffer on its own from now on, rather than carve it
// out of its heap once a large buffer was freed. Called once at start-up.
void mapLargeBuffersApart();

// The capacity to ask for a buffer of at least `size` bytes: for a large one, so much that
// the C library maps a whole number of 2 MB blocks (its own header and a string's closing
// zero included), which the system places on a 2 MB boundary, so that huge pages can back
// all of it rather than only the blocks that happen to lie inside.
size_t largeBufferCapacity(size_t size);

// When the pages of a buffer are made: all at once, or each at its first touch, by
// whichever thread touches it first.
enum class PageMaking { AtOnce, AtFirstTouch };

// Asks for huge pages under `[data, data + size)` not yet touched. A hint only, ignored
// where unsupported.
void preferHugePages(void* data, size_t size, PageMaking making = PageMaking::AtOnce);

// Room for `size` bytes in `buffer` (a std::string or a std::vector of bytes), made at
// once, on huge pages where it is large.
template <class Buffer>
void reserveLarge(Buffer& buffer, size_t size) {
    buffer.reserve(largeBufferCapacity(size));
    preferHugePages(buffer.data(), buffer.capacity());
}

}  // namespace pdb
