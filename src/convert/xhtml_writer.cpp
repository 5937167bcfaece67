#include "convert/xhtml_writer.h"

#include <algorithm>

#include "core/ansi.h"

namespace convert {
namespace {

// The UTF-8 of each Windows-1252 byte.
const std::string& utf8Of(unsigned char c) {
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t;
        for (int b = 0; b < 256; ++b) t.push_back(pdb::ansi::toUtf8(std::string(1, char(b))));
        return t;
    }();
    return table[c];
}

const char* const kReplacementCharacter = "\xEF\xBF\xBD";

// Whether a browser would keep the blanks of text[begin, end) as they are.
bool blanksSurviveCollapsing(const std::string& text, size_t begin, size_t end, const std::vector<BookLink>& links) {
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '\t' || c == '\r' || c == '\f') return false;
        if (c != ' ') continue;
        if (i == begin || i + 1 == end || text[i - 1] == ' ' || text[i - 1] == '\n' || text[i + 1] == '\n')
            return false;
    }
    // A link that starts or ends on a blank would lose it.
    const auto first = std::lower_bound(links.begin(), links.end(), begin,
                                        [](const BookLink& l, size_t at) { return size_t(l.offset + l.length) <= at; });
    for (auto l = first; l != links.end() && size_t(l->offset) < end; ++l) {
        const size_t from = std::max(begin, size_t(l->offset));
        const size_t to = std::min(end, size_t(l->offset + l->length));
        if (to > from && (text[from] == ' ' || text[to - 1] == ' ')) return false;
    }
    return true;
}

}  // namespace

XhtmlWriter::XhtmlWriter(const Book& book, std::function<std::string(int32_t)> hrefOf)
    : m_book(book), m_hrefOf(std::move(hrefOf)) {
    for (const pdb::Bookmark& b : book.bookmarks) m_anchors.push_back(b.position);
    for (const BookLink& l : book.links) m_anchors.push_back(l.target);
    std::sort(m_anchors.begin(), m_anchors.end());
    m_anchors.erase(std::unique(m_anchors.begin(), m_anchors.end()), m_anchors.end());

    const std::string& text = book.text;
    size_t begin = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\n') {
            ++i;
            continue;
        }
        size_t run = i;
        while (run < text.size() && text[run] == '\n') ++run;
        // Line feeds that open a block stay in it: a block never ends with one, which the
        // reader would count towards the blank line after it.
        if (i > begin && run - i >= 2 && run < text.size() && canPartBlocksAt(i)) {
            m_blocks.push_back({begin, i, false});
            begin = i + 2;
        }
        i = run;
    }
    m_blocks.push_back({begin, text.size(), false});
    for (Block& b : m_blocks) b.verbatim = !blanksSurviveCollapsing(text, b.begin, b.end, book.links);
}

bool XhtmlWriter::canPartBlocksAt(size_t at) const {
    // A mark on the first line feed is held by the end of the block before it; one on the
    // second has no place between two paragraphs, which the reader sees as one break.
    if (std::binary_search(m_anchors.begin(), m_anchors.end(), int32_t(at + 1))) return false;
    // A link over either line feed would come back as two links, or lose the line feed.
    const std::vector<BookLink>& links = m_book.links;
    const auto link = std::upper_bound(links.begin(), links.end(), at, [](size_t position, const BookLink& l) {
        return position < size_t(l.offset + l.length);
    });
    return link == links.end() || size_t(link->offset) >= at + 2;
}

size_t XhtmlWriter::blockOf(int32_t position) const {
    const auto b = std::lower_bound(m_blocks.begin(), m_blocks.end(), size_t(std::max(position, 0)),
                                    [](const Block& block, size_t at) { return block.end < at; });
    return b == m_blocks.end() ? m_blocks.size() - 1 : size_t(b - m_blocks.begin());
}

std::string XhtmlWriter::anchorId(int32_t position) {
    return "p" + std::to_string(position);
}

void XhtmlWriter::appendChar(std::string& out, unsigned char c, bool verbatim) {
    switch (c) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '"': out += "&quot;"; return;
        case '\n': out += "<br/>"; return;
        case '\r': out += "&#13;"; return;
        case '\t': out += verbatim ? "\t" : " "; return;
        default: break;
    }
    if (c < 0x20) {
        out += kReplacementCharacter;
        ++m_replaced;
        return;
    }
    // Parsers of HTML take DEL and the C1 controls (the bytes 1252 leaves undefined) for
    // faults when they stand as they are, and keep them when they are referred to.
    const char32_t ch = pdb::ansi::toUnicode(c);
    if (ch == 0x7F || (ch >= 0x80 && ch <= 0x9F)) {
        out += "&#" + std::to_string(unsigned(ch)) + ";";
        return;
    }
    out += utf8Of(c);
}

std::string XhtmlWriter::escaped(const std::string& ansi) {
    std::string out;
    for (char c : ansi) appendChar(out, static_cast<unsigned char>(c) == '\n' ? ' ' : static_cast<unsigned char>(c), true);
    return out;
}

std::string XhtmlWriter::blocks(size_t first, size_t last) {
    const std::string& text = m_book.text;
    const std::vector<BookLink>& links = m_book.links;
    std::string out;
    for (size_t b = first; b < last; ++b) {
        const Block& block = m_blocks[b];
        const char* tag = block.verbatim ? "pre" : "p";
        out += std::string("<") + tag + ">";
        bool linkOpen = false;
        // Links that lie wholly between two blocks have no text to hold them.
        while (m_nextLink < links.size() && size_t(links[m_nextLink].offset + links[m_nextLink].length) <= block.begin)
            ++m_nextLink;
        const bool lastBlock = b + 1 == m_blocks.size();
        for (size_t i = block.begin;; ++i) {
            if (linkOpen && size_t(links[m_nextLink].offset + links[m_nextLink].length) == i) {
                out += "</a>";
                linkOpen = false;
                ++m_nextLink;
            }
            while (m_nextAnchor < m_anchors.size() &&
                   (size_t(m_anchors[m_nextAnchor]) <= i || (i == block.end && lastBlock))) {
                out += "<span id=\"" + anchorId(m_anchors[m_nextAnchor]) + "\"></span>";
                ++m_nextAnchor;
            }
            if (i == block.end) break;
            if (!linkOpen && m_nextLink < links.size() && size_t(links[m_nextLink].offset) <= i) {
                out += "<a href=\"" + m_hrefOf(links[m_nextLink].target) + "\">";
                linkOpen = true;
            }
            appendChar(out, static_cast<unsigned char>(text[i]), block.verbatim);
        }
        out += std::string("</") + tag + ">\n";
    }
    return out;
}

}  // namespace convert
