#pragma once
// The text of a document as PalmDOC text records, compressed on every core.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "recbuild.h"

namespace pdb {

// The records of a text cut into kTextChunkSize-byte chunks, each compressed on its own.
class CompressedText {
public:
    // Compresses every chunk of `text[0, length)`: the records are independent, so they
    // are shared out among the machine's cores; the result is the same on any number.
    CompressedText(const uint8_t* text, size_t length);

    // One record per chunk begun: none for an empty text.
    size_t count() const { return m_sizes.size(); }
    const uint8_t* record(size_t k) const { return m_slots.get() + k * kSlotSize; }
    size_t recordSize(size_t k) const { return m_sizes[k]; }

private:
    static constexpr size_t kSlotSize = compressBound(kTextChunkSize);
    std::unique_ptr<uint8_t[]> m_slots;     // record k at k * kSlotSize
    std::vector<uint16_t> m_sizes;
};

}  // namespace pdb
