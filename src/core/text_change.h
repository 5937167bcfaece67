#pragma once
// A change of a document's text as the mark model takes it: one edit, every occurrence of
// a Replace All, or a stretch of the text moved elsewhere in it.

#include <cstddef>
#include <cstdint>
#include <variant>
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
    // The change that takes the text after this one back to the text before it.
    TextChange inverse() const {
        TextChange back{{}, added, removed};
        back.positions.reserve(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) back.positions.push_back(positionAfter(i));
        return back;
    }

    bool operator==(const TextChange& other) const {
        return positions == other.positions && removed == other.removed && added == other.added;
    }
};

// The `length` characters at `from` taken out of the text and put in again at `to`,
// counted in the text without them.
struct TextMove {
    int32_t from = 0;
    int32_t length = 0;
    int32_t to = 0;

    TextChange removal() const { return TextChange::edit(from, length, 0); }
    TextChange insertion() const { return TextChange::edit(to, 0, length); }
    TextMove inverse() const { return {to, length, from}; }

    bool operator==(const TextMove& other) const {
        return from == other.from && length == other.length && to == other.to;
    }
};

// A command put the marks at `from` on the character at `to`, the text unchanged: a table
// of contents put in at a bookmark leaves the bookmark, and what leads to it, on the text
// after the table. Nothing else moves.
struct TargetsCarried {
    int32_t from = 0;
    int32_t to = 0;

    TargetsCarried inverse() const { return {to, from}; }

    bool operator==(const TargetsCarried& other) const { return from == other.from && to == other.to; }
};

// One edit of a document's text, as a record of what changed since it was saved keeps it.
using TextEdit = std::variant<TextChange, TextMove, TargetsCarried>;

}  // namespace pdb
