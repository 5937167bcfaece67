#pragma once
// What an editor shows in one colour, one character per position of its text: by
// colourAt, and as painted by the layouts of its blocks.

#include "toolkit/RichEditor.h"

#include <QTextBlock>
#include <QTextLayout>

#include <string>

struct ColourMaps {
    std::string shown;    // '#' in the colour, '.' not
    std::string painted;  // the same, and '|' for a line break, which shows nothing
};

inline ColourMaps colourMaps(const RichEditor& editor, const QColor& colour) {
    ColourMaps maps{{}, std::string(size_t(editor.textLength()), '.')};
    for (int p = 0; p < editor.textLength(); ++p) maps.shown += editor.colourAt(p) == colour ? '#' : '.';
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next()) {
        for (const auto& range : block.layout()->formats())
            if (range.format.foreground().color() == colour)
                for (int p = block.position() + range.start; p < block.position() + range.start + range.length; ++p)
                    maps.painted[size_t(p)] = '#';
        if (block.next().isValid()) maps.painted[size_t(block.position() + block.length() - 1)] = '|';
    }
    return maps;
}

// True when what is painted is what colourAt tells, line breaks aside.
inline bool agree(const ColourMaps& maps) {
    if (maps.shown.size() != maps.painted.size()) return false;
    for (size_t p = 0; p < maps.shown.size(); ++p)
        if (maps.painted[p] != '|' && maps.painted[p] != maps.shown[p]) return false;
    return true;
}
