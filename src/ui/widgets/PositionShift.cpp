/*
 * Maps a position across one edit: removing 2 and adding 5 at 3 moves 7 to 10.
 */
#include "ui/widgets/PositionShift.h"

std::optional<int> shiftedPosition(int position, int at, int removed, int added) {
    if (position < at || (position == at && removed == 0)) return position;
    if (position < at + removed) return std::nullopt;
    return position + added - removed;
}
