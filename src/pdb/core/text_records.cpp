#include "text_records.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

#include "huge_pages.h"

namespace pdb {
namespace {

// Fewer records than this per thread cost more to hand out than to compress.
constexpr size_t kMinRecordsPerThread = 8;

}  // namespace

CompressedText::CompressedText(const uint8_t* text, size_t length)
    : m_sizes((length + kTextChunkSize - 1) / kTextChunkSize) {
    const size_t records = m_sizes.size();
    m_slots.reset(new uint8_t[records * kSlotSize]);
    preferHugePages(m_slots.get(), records * kSlotSize);
    auto compressRange = [this, text, length](size_t first, size_t end) {
        for (size_t k = first; k < end; ++k) {
            const size_t start = k * kTextChunkSize;
            const size_t chunk = std::min(kTextChunkSize, length - start);
            m_sizes[k] = uint16_t(compress(text + start, chunk, m_slots.get() + k * kSlotSize, kSlotSize));
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::clamp<size_t>(records / kMinRecordsPerThread, 1, cores);
    // Contiguous shares: the first on this thread, each other one on a thread of its own,
    // or on this one when no thread can be started.
    std::vector<std::future<void>> others;
    for (size_t t = 1; t < threads; ++t) {
        const size_t first = records * t / threads, end = records * (t + 1) / threads;
        try {
            others.push_back(std::async(std::launch::async, compressRange, first, end));
        } catch (const std::system_error&) {
            compressRange(first, end);
        }
    }
    compressRange(0, records / threads);
    for (std::future<void>& f : others) f.get();
}

}  // namespace pdb
