#pragma once
// Text for the window's benchmarks: random lower-case words of 1 to 9 letters in lines of
// about 70 characters, an empty line now and then; the same bytes for the same seed.

#include <random>
#include <string>

inline std::string proseText(size_t bytes, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string text;
    text.reserve(bytes + 16);
    int column = 0;
    while (text.size() < bytes) {
        const int length = 1 + int(random() % 9);
        for (int i = 0; i < length; ++i) text += char('a' + random() % 26);
        column += length + 1;
        if (column < 70) {
            text += ' ';
        } else {
            text += random() % 8 == 0 ? "\n\n" : "\n";
            column = 0;
        }
    }
    text.resize(bytes);
    return text;
}
