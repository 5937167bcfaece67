#pragma once
// How a position in the text (a bookmark, the start of a link) follows an edit that removed
// `removed` characters at `at` and put `added` characters there instead.

#include <optional>

// Positions before the edit stay. A position whose character was removed goes with it
// (nullopt). A position exactly at a pure insertion stays, so a mark keeps pointing at the
// character typed where it stood; every position behind the edit moves by added - removed.
std::optional<int> shiftedPosition(int position, int at, int removed, int added);
