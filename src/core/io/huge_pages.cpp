#include "core/io/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace pdb {
namespace {

// What the C library adds to a request before it maps it (a header of 16 bytes, and the
// rounding), with room to spare.
constexpr size_t kMappingOverhead = 64;

// Linux's number for making huge pages of a range at once, for C libraries that do not
// name it yet.
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;
#endif

}  // namespace

void mapLargeBuffersApart() {
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold turns off the library's habit of raising it to the size of each
    // mapped buffer freed.
    ::mallopt(M_MMAP_THRESHOLD, int(kHugePageMinimum / 2));
#endif
}

size_t largeBufferCapacity(size_t size) {
    if (size < kHugePageMinimum) return size;
    const size_t block = kHugePageMinimum;
    return (size + kMappingOverhead + block - 1) / block * block - kMappingOverhead;
}

void preferHugePages(void* data, size_t size, PageMaking making) {
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    if (size < kHugePageMinimum) return;
    const uintptr_t page = 4095;
    void* const first = reinterpret_cast<void*>(uintptr_t(data) & ~page);
    const size_t length = ((uintptr_t(data) + size + page) & ~page) - uintptr_t(first);
    ::madvise(first, length, MADV_HUGEPAGE);
    // The C library has already written its header in the first page, which took a small
    // page for it; the first block is made one huge page, or it stays small pages, each
    // of which costs a fault at its first touch.
    ::madvise(first, std::min(length, kHugePageMinimum), kCollapse);
    if (making == PageMaking::AtOnce) ::madvise(first, length, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
    (void)making;
#endif
}

}  // namespace pdb
