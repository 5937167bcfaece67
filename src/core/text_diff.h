#pragma once
// The edits that turn one text into another, for following positions through a change
// that the editor reports only as one wide range: several edits in one edit block, a move by drag
// and drop, the undo or redo of either, an input method's composition.

#include <string_view>
#include <vector>

struct TextHunk {
    int position;  // counted in the text as the hunks before this one left it
    int removed;
    int added;
    bool operator==(const TextHunk& other) const {
        return position == other.position && removed == other.removed && added == other.added;
    }
};

// Hunks in text order which, applied one after another, turn `before` into `after`:
// - the shortest such edit (fewest characters removed plus added), when it is short
//   enough to find quickly (up to about a thousand characters);
// - else, when one stretch changed places with its neighbour (a move), the moved stretch
//   as a removal and an insertion;
// - else one hunk from the first to the last character that differs.
// Edits fewer than four characters apart come as one hunk. No hunk for equal texts.
std::vector<TextHunk> textHunks(std::u16string_view before, std::u16string_view after);
