// How bookmark and link positions follow an edit, case by case.
#include "ui/widgets/PositionShift.h"

#include <gtest/gtest.h>

namespace {

struct ShiftCase {
    const char* edit;
    int at, removed, added;
    int position;
    std::optional<int> expected;
};

TEST(PositionShift, FollowsEveryKindOfEdit) {
    const std::optional<int> gone;
    const ShiftCase cases[] = {
        {"typing before the mark", 3, 0, 1, 10, 11},
        {"typing right at the mark", 10, 0, 1, 10, 10},
        {"typing right behind the mark", 11, 0, 1, 10, 10},
        {"pasting two characters before it", 0, 0, 2, 10, 12},
        {"pasting three characters before it", 9, 0, 3, 10, 13},
        {"Backspace of the character before it", 9, 1, 0, 10, 9},
        {"Delete of its own character", 10, 1, 0, 10, gone},
        {"deleting three characters ending at it", 7, 3, 0, 10, 7},
        {"deleting a stretch that holds it", 8, 5, 0, 10, gone},
        {"deleting a stretch that starts behind it", 11, 5, 0, 10, 10},
        {"typing one character over its own character", 10, 1, 1, 10, gone},
        {"typing over a stretch ending just before it", 5, 5, 1, 10, 6},
        {"pasting two over three before it", 2, 3, 2, 10, 9},
        {"an edit far behind it", 100, 4, 9, 10, 10},
        {"an insertion at the very start", 0, 0, 5, 0, 0},
    };
    for (const ShiftCase& c : cases)
        EXPECT_EQ(shiftedPosition(c.position, c.at, c.removed, c.added), c.expected) << c.edit;
}

}  // namespace
