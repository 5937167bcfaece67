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
    const size_t capacity = largeBufferCapacity(records * kSlotSize);
    m_slots.reset(new uint8_t[capacity]);
    preferHugePages(m_slots.get(), capacity);
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::clamp<size_t>(records / kMinRecordsPerThread, 1, cores);
    // Every threads-th record from `first` on: parts of a text that compress slower than
    // others are shared out evenly.
    auto compressShare = [this, text, length, records, threads](size_t first) {
        for (size_t k = first; k < records; k += threads) {
            const size_t start = k * kTextChunkSize;
            const size_t chunk = std::min(kTextChunkSize, length - start);
            m_sizes[k] = uint16_t(compress(text + start, chunk, m_slots.get() + k * kSlotSize, kSlotSize));
        }
    };
    // The first share on this thread, each other one on a thread of its own, or on this
    // one when no thread can be started.
    std::vector<std::future<void>> others;
    for (size_t t = 1; t < threads; ++t) {
        try {
            others.push_back(std::async(std::launch::async, compressShare, t));
        } catch (const std::system_error&) {
            compressShare(t);
        }
    }
    compressShare(0);
    for (std::future<void>& f : others) f.get();
}

}  // namespace pdb
