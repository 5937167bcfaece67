#include "core/text_records.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include "core/io/huge_pages.h"

namespace pdb {
namespace {

// Fewer records than this per thread cost more to hand out than to compress or decode.
constexpr size_t kMinRecordsPerThread = 8;

size_t threadsFor(size_t records) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<size_t>(records / kMinRecordsPerThread, 1, cores);
}

// Runs work(0) on this thread and work(1) to work(shares - 1) each on a thread of its own,
// or on this one when no thread can be started, and returns once all are done.
void runShares(size_t shares, const std::function<void(size_t)>& work) {
    std::vector<std::future<void>> others;
    others.reserve(shares - 1);
    for (size_t s = 1; s < shares; ++s) {
        try {
            others.push_back(std::async(std::launch::async, work, s));
        } catch (const std::system_error&) {
            work(s);
        }
    }
    work(0);
    for (std::future<void>& f : others) f.get();
}

// Records [first, end) decoded one after the other into the text from `at`, writing
// nothing at or past `limit`; a run that `grows` makes the text longer as it needs.
struct Run {
    size_t first = 0, end = 0;
    size_t at = 0, limit = SIZE_MAX;
    bool grows = false;
    size_t length = 0;          // the bytes decoded
    int failedRecord = -1;
    int failure = 0;
    bool outOfRoom = false;     // it failed for want of room before `limit`, no fault of the record
};

void decodeRun(const std::vector<RecordBytes>& records, Decoder decode, std::string* text, Run& run,
               const std::function<void(size_t)>& done) {
    size_t o = run.at;
    for (size_t k = run.first; k < run.end; ++k) {
        const RecordBytes& record = records[k];
        const size_t room = std::min(kRecordBufferSize, run.limit - o);
        int result;
        if (text) {
            if (run.grows && text->size() < o + room) text->resize(o + room);
            result = decode(record.data, record.size, reinterpret_cast<uint8_t*>(&(*text)[o]), room);
        } else {
            result = uncompressedLength(record.data, record.size, room);
        }
        if (result < -1) {
            run.failedRecord = int(k);
            run.failure = result;
            run.outOfRoom = result == kDecodeOutputFull && room < kRecordBufferSize;
            break;
        }
        o += size_t(result + 1);
        if (done) done(k + 1 - run.first);
    }
    run.length = o - run.at;
}

}  // namespace

CompressedText::CompressedText(const uint8_t* text, size_t length, const BytesProgress& progress)
    : m_sizes((length + kTextChunkSize - 1) / kTextChunkSize) {
    const size_t records = m_sizes.size();
    const size_t capacity = largeBufferCapacity(records * kSlotSize);
    m_slots.reset(new uint8_t[capacity]);
    // Each thread makes the pages of the records it writes.
    preferHugePages(m_slots.get(), capacity, PageMaking::AtFirstTouch);
    const size_t threads = threadsFor(records);
    // Every threads-th record from the share's number on: parts of a text that compress
    // slower than others are shared out evenly.
    std::atomic<size_t> done{0};
    std::atomic<bool> stop{false};
    runShares(threads, [&](size_t share) {
        for (size_t k = share; k < records && !stop; k += threads) {
            const size_t start = k * kTextChunkSize;
            const size_t chunk = std::min(kTextChunkSize, length - start);
            m_sizes[k] = uint16_t(compress(text + start, chunk, m_slots.get() + k * kSlotSize, kSlotSize));
            const size_t compressed = done += chunk;
            if (share == 0 && progress && !progress(compressed, length)) stop = true;
        }
    });
    m_complete = !stop;
}

DecodedRecords decodeRecords(const std::vector<RecordBytes>& records, Decoder decode, std::string* text,
                             const DecodeProgress& progress, size_t threads) {
    const size_t count = records.size();
    // The most the records can decode to: a 2-byte back-reference stands for up to 10
    // bytes. Records that cannot fill a chunk each are decoded in one run, so that a
    // small file that claims many records never asks for the room of their chunks.
    size_t decodedBound = 0;
    for (const RecordBytes& record : records) decodedBound += std::min(kRecordBufferSize, 5 * record.size);
    const bool chunksFit = decodedBound >= count * kTextChunkSize;
    if (threads == 0) threads = threadsFor(count);
    std::vector<Run> runs(text && !chunksFit ? 1 : std::clamp<size_t>(threads, 1, std::max<size_t>(count, 1)));
    for (size_t t = 0; t < runs.size(); ++t) {
        runs[t].first = count * t / runs.size();
        runs[t].end = count * (t + 1) / runs.size();
    }
    // What the calling thread's run has done, as a share of the whole; never less than
    // told before, also when the text is decoded again.
    size_t told = 0;
    const std::function<void(size_t)> done = [&](size_t runDone) {
        const size_t estimate = std::min(count, runDone * runs.size());
        if (progress && estimate > told) progress(told = estimate, count);
    };
    // One run makes the text longer as it needs. Several each write where their records
    // start when every record before holds a whole chunk, as writers cut them, so that
    // their texts usually meet with no gap; records that decode to more than a chunk
    // overrun a run's part, and then the text is decoded again in one run.
    auto decodeAll = [&] {
        if (text) {
            text->clear();
            reserveLarge(*text, std::min(decodedBound, count * kTextChunkSize) + kRecordBufferSize);
            if (runs.size() == 1) {
                runs[0].grows = true;
            } else {
                for (Run& run : runs) {
                    run.at = run.first * kTextChunkSize;
                    run.limit = run.end * kTextChunkSize;
                }
                text->resize(count * kTextChunkSize);
            }
        }
        runShares(runs.size(), [&](size_t t) { decodeRun(records, decode, text, runs[t], t == 0 ? done : nullptr); });
    };
    auto firstFailed = [&] {
        return std::find_if(runs.begin(), runs.end(), [](const Run& run) { return run.failedRecord >= 0; });
    };
    decodeAll();
    auto failed = firstFailed();
    if (failed != runs.end() && failed->outOfRoom) {
        runs.assign(1, Run{0, count});
        decodeAll();
        failed = firstFailed();
    }
    if (failed != runs.end()) return {0, failed->failedRecord, failed->failure};

    size_t length = 0;
    for (const Run& run : runs) {
        if (text && run.at != length) std::memmove(&(*text)[length], &(*text)[run.at], run.length);
        length += run.length;
    }
    if (text) text->resize(length);
    if (progress && told < count) progress(count, count);
    return {length, -1, 0};
}

}  // namespace pdb
