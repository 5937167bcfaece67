#pragma once
// The text of a document as PalmDOC text records, compressed and decoded on every core.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/file_access.h"
#include "core/recbuild.h"

namespace pdb {

// The records of a text cut into kTextChunkSize-byte chunks, each compressed on its own.
class CompressedText {
public:
    // Compresses every chunk of `text[0, length)`: the records are independent, so they
    // are shared out among the machine's cores; the result is the same on any number.
    // `progress`, when given, is told on the calling thread how many bytes of the text
    // are compressed, as far as it can tell; stopped, the records are not all made.
    CompressedText(const uint8_t* text, size_t length, const BytesProgress& progress = {});

    // False when `progress` stopped the compression.
    bool complete() const { return m_complete; }

    // One record per chunk begun: none for an empty text.
    size_t count() const { return m_sizes.size(); }
    const uint8_t* record(size_t k) const { return m_slots.get() + k * kSlotSize; }
    size_t recordSize(size_t k) const { return m_sizes[k]; }

private:
    static constexpr size_t kSlotSize = compressBound(kTextChunkSize);
    std::unique_ptr<uint8_t[]> m_slots;     // record k at k * kSlotSize
    std::vector<uint16_t> m_sizes;
    bool m_complete = true;
};

// A text record as it stands in a file.
struct RecordBytes {
    const uint8_t* data;
    size_t size;
};

// A decoder of text records, as uncompressV2.
using Decoder = int (*)(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity);

struct DecodedRecords {
    size_t length = 0;      // the bytes of text the records decode to
    int failedRecord = -1;  // the index of the first record that failed, or -1
    int failure = 0;        // what the decoder returned for it
};

// Told on the calling thread how many of the records are done, as far as it can tell.
using DecodeProgress = std::function<void(size_t doneRecords, size_t records)>;

// Decodes `records` in order, each into at most kRecordBufferSize bytes, into `text`
// (what it held is replaced; on failure it holds no useful text), or, with `text` null,
// checks and sizes each as decoding would (uncompressedLength). The records are shared
// out among `threads` threads (0: one per core); the result is the same on any number.
DecodedRecords decodeRecords(const std::vector<RecordBytes>& records, Decoder decode, std::string* text,
                             const DecodeProgress& progress = {}, size_t threads = 0);

}  // namespace pdb
