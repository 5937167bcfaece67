#pragma once
// A change of a document's text as the mark model takes it: one edit, or every occurrence
// of a Replace All.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdb {

// At each of `positions`, counted in the text as it was before any of them, `removed`
// characters gave way to `added` others, one occurrence after another from the first.
// The positions ascend and the removed stretches do not overlap; a change of one edit has
// one position.
struct TextChange {
    std::vector<int32_t> positions;
    int32_t removed = 0;
    int32_t added = 0;

    static TextChange edit(int32_t position, int32_t removed, int32_t added) { return {{position}, removed, added}; }

    // Where occurrence `index` begins in the text after all of them.
    int32_t positionAfter(size_t index) const { return positions[index] + int32_t(index) * (added - removed); }
    // The change of the text's length.
    int64_t lengthChange() const { return int64_t(positions.size()) * (added - removed); }
};

}  // namespace pdb
