/*
 * Aligns the huge-page hint to whole 2 MB blocks and the populate request to whole 4 KB pages.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace pdb {

void preferHugePages(void* data, size_t size) {
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    if (size < kHugePageMinimum) return;
    const uintptr_t block = kHugePageMinimum - 1;
    // start rounds up and end rounds down, so only blocks lying wholly inside the buffer get the
    // hint: data 0x300000 with size 3 MB gives 0x400000 to 0x600000.
    const uintptr_t start = (uintptr_t(data) + block) & ~block;
    const uintptr_t end = (uintptr_t(data) + size) & ~block;
    if (start < end) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    const uintptr_t page = 4095;
    const uintptr_t first = uintptr_t(data) & ~page, last = (uintptr_t(data) + size + page) & ~page;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace pdb
