#pragma once
// A stretch of an editor's text: `length` characters from position `start`.

struct TextRange {
    int start = 0;
    int length = 0;
};
