#pragma once
// The text of a book as XHTML body markup that the importer reads back to the same
// text, bookmarks and links.
//
// The text is cut into blocks at every run of two or more line feeds that more text
// follows; the first two line feeds of the run part the blocks (one paragraph each),
// the others open the next block as <br/>s, as does every other line feed. A run that
// a link covers, or with a mark on its second line feed, parts nothing: its line feeds
// are <br/>s, so that the link stays one and the mark keeps its place. A block whose
// blanks a browser would run together (two in a row, a blank at the edge of a line or
// of a link, a tab or a carriage return) is written in <pre>, where blanks stay. Each
// position that a bookmark or a link leads to gets an empty <span id="pN">, N being
// the position in the whole text, where that character is written. DEL, the C1 controls and carriage returns are
// written as character references, which parsers keep.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "convert/book.h"

namespace convert {

class XhtmlWriter {
public:
    // `hrefOf` gives the href that leads to the anchor of a position (such as
    // "text2.xhtml#p17" or "#p17"); it is called while blocks() writes.
    XhtmlWriter(const Book& book, std::function<std::string(int32_t position)> hrefOf);

    size_t blockCount() const { return m_blocks.size(); }
    // The first character of block b.
    size_t blockBegin(size_t b) const { return m_blocks[b].begin; }
    // The block where the anchor of `position` goes.
    size_t blockOf(int32_t position) const;
    static std::string anchorId(int32_t position);

    // The markup of blocks [first, last), in order: call with consecutive ranges.
    std::string blocks(size_t first, size_t last);
    // Characters that XML cannot hold (control characters other than tab, line feed and
    // carriage return), written as U+FFFD.
    size_t replaced() const { return m_replaced; }

    // Text of Windows-1252 as escaped UTF-8 character data.
    std::string escaped(const std::string& ansi);

private:
    struct Block {
        size_t begin;
        size_t end;
        bool verbatim;
    };
    // Whether the two line feeds at `at` can part two paragraphs: no mark lies between
    // them and no link covers them.
    bool canPartBlocksAt(size_t at) const;
    void appendChar(std::string& out, unsigned char c, bool verbatim);

    const Book& m_book;
    std::function<std::string(int32_t)> m_hrefOf;
    std::vector<Block> m_blocks;
    std::vector<int32_t> m_anchors;     // sorted, unique
    size_t m_nextAnchor = 0;
    size_t m_nextLink = 0;
    size_t m_replaced = 0;
};

}  // namespace convert
