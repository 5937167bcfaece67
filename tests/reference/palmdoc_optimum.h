#pragma once
// The size of the shortest PalmDOC encoding of a text, by exhaustive search: every
// earlier position within the 2047-byte window is tried for a back-reference, and every
// way of covering the text by codes is weighed. Slow and plain on purpose: the yardstick
// for the compressor, in the tests and the benchmark.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

inline size_t shortestEncodingSize(const uint8_t* in, size_t n) {
    constexpr size_t kWindow = 2047, kMinMatch = 3, kMaxMatch = 10, kMaxEscapedRun = 8;
    // longest[i]: the longest match at i. Any shorter one at the same distance exists too.
    std::vector<size_t> longest(n, 0);
    // Earlier positions with the same two leading bytes, nearest first: a match of three
    // or more bytes starts with those two, so no other position can hold one.
    std::vector<int64_t> head(1 << 16, -1), previous(n, -1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t key = size_t(in[i]) << 8 | in[i + 1];
        const size_t limit = std::min(kMaxMatch, n - i);
        for (int64_t j = head[key]; j >= 0 && i - size_t(j) <= kWindow; j = previous[size_t(j)]) {
            size_t len = 0;
            while (len < limit && in[size_t(j) + len] == in[i + len]) ++len;
            if (len >= kMinMatch) longest[i] = std::max(longest[i], len);
        }
        previous[i] = head[key];
        head[key] = int64_t(i);
    }
    // cost[i]: the fewest bytes that encode in[i, n).
    std::vector<size_t> cost(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        size_t best = SIZE_MAX;
        if (in[i] >= 0x09 && in[i] < 0x80) best = 1 + cost[i + 1];                   // literal
        if (in[i] == ' ' && i + 1 < n && in[i + 1] >= 0x40 && in[i + 1] < 0x80)
            best = std::min(best, 1 + cost[i + 2]);                                 // blank pair
        for (size_t k = 1; k <= kMaxEscapedRun && i + k <= n; ++k)
            best = std::min(best, 1 + k + cost[i + k]);                             // escaped run
        for (size_t len = kMinMatch; len <= longest[i]; ++len)
            best = std::min(best, 2 + cost[i + len]);                               // back-reference
        cost[i] = best;
    }
    return cost[0];
}

}  // namespace reference
