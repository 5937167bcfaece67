#pragma once
// Replacements of one length by another, made one after another from the start of a text
// (a Replace All): at each of `positions`, counted in the text as it was before any of
// them, `removed` characters gave way to `added` others.

#include <optional>
#include <vector>

struct Replacements {
    std::vector<int> positions;  // ascending, the stretches not overlapping
    int removed = 0;
    int added = 0;

    // Where replacement `index` begins in the text after all of them.
    int positionAfter(size_t index) const;
    // The way back: the same stretches as the text after holds them, `added` characters
    // giving way to `removed`.
    Replacements inverse() const;
    // Where `position` of the text before stands in the text after, by the rule of
    // shiftedPosition applied to each replacement in turn; nullopt when its character was
    // replaced.
    std::optional<int> shifted(int position) const;
};
