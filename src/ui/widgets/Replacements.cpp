#include "ui/widgets/Replacements.h"

#include "ui/widgets/PositionShift.h"

#include <algorithm>

int Replacements::positionAfter(size_t index) const {
    return positions[index] + int(index) * (added - removed);
}

Replacements Replacements::inverse() const {
    Replacements back{{}, added, removed};
    back.positions.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) back.positions.push_back(positionAfter(i));
    return back;
}

std::optional<int> Replacements::shifted(int position) const {
    // The replacements wholly before `position`, which each move it by added - removed, come
    // first; the next one, if any, decides the rest: the later ones begin at or after it.
    const auto passed = std::partition_point(positions.begin(), positions.end(), [&](int at) {
        return removed > 0 ? at + removed <= position : at < position;
    });
    const int moves = int(passed - positions.begin());
    const int moved = position + moves * (added - removed);
    if (passed == positions.end()) return moved;
    return shiftedPosition(moved, positionAfter(size_t(moves)), removed, added);
}
