#pragma once
// Large buffers filled at once (a whole file, a whole text) backed by huge pages where
// the system offers them: each first touch of a fresh page costs a fault, and a few
// megabytes of 4 KB pages cost thousands.

#include <cstddef>

namespace pdb {

// Buffers smaller than this gain nothing.
constexpr size_t kHugePageMinimum = size_t(2) << 20;

// Asks for huge pages under the whole 2 MB blocks of `[data, data + size)` not yet
// touched, and has every page of it made at once rather than at its first touch. A hint
// only, ignored where unsupported.
void preferHugePages(void* data, size_t size);

}  // namespace pdb
