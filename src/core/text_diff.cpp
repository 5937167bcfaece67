#include "core/text_diff.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Bounds of the shortest-edit search (Myers' algorithm): the edit length, and the
// character comparisons along the way, past which a change is taken as a whole instead.
constexpr int kMaxEditLength = 1024;
constexpr long long kMaxComparisons = 20'000'000;
// Edits closer together than this are taken as one: a stretch typed over another can share
// a letter or two with it by chance, and those are no text the user kept.
constexpr int kMinKeptRun = 4;

std::vector<TextHunk> joinNearEdits(std::vector<TextHunk> hunks);

// Merges single-character edits (in text order, at positions of `before`) into hunks.
struct HunkBuilder {
    std::vector<TextHunk> hunks;  // positions of `before` until finish()
    void remove(int at) {
        if (!hunks.empty() && hunks.back().position + hunks.back().removed == at) ++hunks.back().removed;
        else hunks.push_back({at, 1, 0});
    }
    void insert(int at) {
        if (!hunks.empty() && hunks.back().position + hunks.back().removed == at) ++hunks.back().added;
        else hunks.push_back({at, 0, 1});
    }
    // Moves every hunk by `offset` and counts its position in the text the earlier hunks left.
    std::vector<TextHunk> finish(int offset) {
        int shift = offset;
        for (TextHunk& h : hunks) {
            h.position += shift;
            shift += h.added - h.removed;
        }
        return joinNearEdits(std::move(hunks));
    }
};

std::vector<TextHunk> joinNearEdits(std::vector<TextHunk> hunks) {
    std::vector<TextHunk> joined;
    for (const TextHunk& h : hunks) {
        if (!joined.empty()) {
            TextHunk& last = joined.back();
            const int kept = h.position - (last.position + last.added);
            if (kept < kMinKeptRun) {
                last.removed += kept + h.removed;
                last.added += kept + h.added;
                continue;
            }
        }
        joined.push_back(h);
    }
    return joined;
}

// The shortest edit of a into b, or nothing when it is longer than the bounds allow.
std::optional<std::vector<TextHunk>> shortestEdit(std::u16string_view a, std::u16string_view b, int offset) {
    const int n = int(a.size()), m = int(b.size());
    const int maxD = std::min(n + m, kMaxEditLength);
    std::vector<int> v(2 * size_t(maxD) + 3, 0);
    auto at = [&](int k) -> int& { return v[size_t(k + maxD + 1)]; };
    std::vector<std::vector<int>> trace;  // trace[d][k + d]: the furthest x on diagonal k after d edits
    long long comparisons = 0;
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) ++x, ++y, ++comparisons;
            at(k) = x;
            if (x >= n && y >= m) {
                trace.emplace_back(v.begin() + (maxD + 1 - d), v.begin() + (maxD + 1 + d + 1));
                // Walk back from (n, m), collecting each step's edit.
                std::vector<std::pair<bool, int>> steps;  // (is insertion, position in a)
                int cx = n, cy = m;
                for (int e = d; e > 0; --e) {
                    const std::vector<int>& prev = trace[size_t(e - 1)];
                    auto prevAt = [&](int kk) { return prev[size_t(kk + e - 1)]; };
                    const int ck = cx - cy;
                    const bool down = ck == -e || (ck != e && prevAt(ck - 1) < prevAt(ck + 1));
                    const int pk = down ? ck + 1 : ck - 1;
                    const int px = prevAt(pk), py = px - pk;
                    steps.push_back({down, px});
                    cx = px, cy = py;
                }
                HunkBuilder builder;
                for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                    it->first ? builder.insert(it->second) : builder.remove(it->second);
                return builder.finish(offset);
            }
            if (comparisons > kMaxComparisons) return std::nullopt;
        }
        trace.emplace_back(v.begin() + (maxD + 1 - d), v.begin() + (maxD + 1 + d + 1));
    }
    return std::nullopt;
}

// a and b of one length where b is a with a stretch moved across its neighbour: the
// shorter of the two stretches moved, as a removal and an insertion.
std::optional<std::vector<TextHunk>> moveOf(std::u16string_view a, std::u16string_view b, int offset) {
    const int n = int(a.size());
    if (n != int(b.size()) || n < 2) return std::nullopt;
    const std::u16string doubled = std::u16string(a) + std::u16string(a);
    const size_t found = doubled.find(b);  // b == a[k:] + a[:k]
    if (found == std::u16string::npos || found == 0 || found >= size_t(n)) return std::nullopt;
    const int k = int(found);
    if (k <= n - k) return joinNearEdits({{offset, k, 0}, {offset + n - k, 0, k}});
    return joinNearEdits({{offset, 0, n - k}, {offset + n, n - k, 0}});
}

}  // namespace

std::vector<TextHunk> textHunks(std::u16string_view before, std::u16string_view after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    const std::u16string_view a = before.substr(head, before.size() - head - tail);
    const std::u16string_view b = after.substr(head, after.size() - head - tail);
    if (a.empty() && b.empty()) return {};
    if (a.empty() || b.empty()) return {{int(head), int(a.size()), int(b.size())}};
    if (auto edit = shortestEdit(a, b, int(head))) return *edit;
    if (auto move = moveOf(a, b, int(head))) return *move;
    return {{int(head), int(a.size()), int(b.size())}};
}
