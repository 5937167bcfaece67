/*
 * Turns parsed HTML pages into a book's Windows-1252 text while recording where ids, links and
 * headings fall. addPage walks each tree with an explicit stack of Frames. Blanks collapse into
 * one pending space, and block edges into pending line feeds; both are written only when later
 * text arrives. A position taken while something is pending waits in m_waiting and is moved to
 * where that text lands. Callers hold positions as indexes into m_positions, so they follow these
 * moves. finish() is called once, after all pages and navigation. It resolves links and entries
 * against the marked ids and merges the headings into the bookmarks.
 */
#include "convert/html_text.h"

#include <gumbo.h>

#include <algorithm>
#include <set>

#include "convert/import_limits.h"
#include "convert/markup_chars.h"
#include "core/ansi.h"
#include "core/document.h"
#include "core/recbuild.h"
#include "core/text_encoding.h"

namespace convert {
namespace {

using markup::isBlank;

// Elements whose content no reader shows as text.
bool isHidden(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_TITLE: case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_EMBED: case GUMBO_TAG_SVG: case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_CANVAS:
            return true;
        default:
            return false;
    }
}

// The line feeds that an element ends (and begins) with: 2 for a paragraph, 1 for a line.
int breakAround(GumboTag tag) {
    // Breaks take the maximum, not the sum: "<div><p>" requests two line feeds, not four, because
    // requestBreak keeps the larger value.
    switch (tag) {
        case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE: case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_BODY: case GUMBO_TAG_CENTER: case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIR: case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER: case GUMBO_TAG_FORM:
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_HR:
        case GUMBO_TAG_MAIN: case GUMBO_TAG_MENU: case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_P:
        case GUMBO_TAG_PRE: case GUMBO_TAG_SECTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_TABLE:
        case GUMBO_TAG_UL:
            return 2;
        case GUMBO_TAG_LI: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_TR: case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_LEGEND:
            return 1;
        default:
            return 0;
    }
}

// Only h1 to h3 become bookmarks; h4 to h6 can still receive derived ids through isHeading.
bool isBookmarkHeading(GumboTag tag) {
    return tag == GUMBO_TAG_H1 || tag == GUMBO_TAG_H2 || tag == GUMBO_TAG_H3;
}

bool isHeading(GumboTag tag) {
    return isBookmarkHeading(tag) || tag == GUMBO_TAG_H4 || tag == GUMBO_TAG_H5 || tag == GUMBO_TAG_H6;
}

// A caption as a bookmark stores it; empty when it cannot be one.
std::string bookmarkCaption(const std::string& utf8) {
    // The text is cut to the caption field's size before trimming, so blanks left at the cut are
    // dropped. A reserved caption becomes empty, which callers skip.
    std::string caption = pdb::toWindows1252(utf8, pdb::TextEncoding::Utf8).text;
    caption = pdb::ansi::trimBlanks(caption.substr(0, pdb::kCaptionFieldSize));
    return pdb::isReservedCaption(caption) ? std::string() : caption;
}

// What an element changed on the way in, to be undone on the way out.
struct Frame {
    // next is the index of the next child to visit. lineFeeds is requested again on leaving. pre
    // is counted into preDepth. link is the index in m_links whose end is set on leaving, or -1
    // for none.
    const HtmlNode* node;
    unsigned next = 0;
    int lineFeeds = 0;
    bool pre = false;
    long link = -1;
};

}  // namespace

// The recorded text length may later move forward in flushPending when the index is also put in
// m_waiting.
size_t BookBuilder::newPosition() {
    m_positions.push_back(int32_t(m_book.text.size()));
    return m_positions.size() - 1;
}

void BookBuilder::markId(const std::string& key) {
    // The first mark wins: a repeated id, or a page added twice, keeps its first position.
    if (m_ids.count(key)) return;
    const size_t index = newPosition();
    // While a break or space is still pending, the id has to land after it, where the next text
    // starts.
    if (m_pendingBreak > 0 || m_pendingSpace) m_waiting.push_back(index);
    m_ids.emplace(key, index);
}

void BookBuilder::flushPending() {
    std::string& text = m_book.text;
    // Line feeds already at the end count toward the break: with text ending "x\n" and 2 pending,
    // only one is appended. At the start of the text nothing is appended.
    if (m_pendingBreak > 0 && !text.empty()) {
        int have = 0;
        while (have < m_pendingBreak && size_t(have) < text.size() && text[text.size() - 1 - size_t(have)] == '\n')
            ++have;
        text.append(size_t(m_pendingBreak - have), '\n');
    } else if (m_pendingSpace && !text.empty() && text.back() != '\n') {
        text += ' ';
    }
    m_pendingBreak = 0;
    m_pendingSpace = false;
    // Waiting positions move to the current end, which is where the next run begins.
    for (size_t index : m_waiting) m_positions[index] = int32_t(text.size());
    m_waiting.clear();
}

void BookBuilder::requestBreak(int lineFeeds) {
    m_pendingBreak = std::max(m_pendingBreak, lineFeeds);
}

void BookBuilder::appendRun(const char* utf8, size_t size) {
    flushPending();
    const pdb::Windows1252Text run =
        pdb::toWindows1252(reinterpret_cast<const uint8_t*>(utf8), size, pdb::TextEncoding::Utf8);
    m_book.text += run.text;
    m_book.replaced += run.replaced;
}

void BookBuilder::addText(const char* utf8, bool verbatim) {
    const size_t size = std::char_traits<char>::length(utf8);
    // Verbatim text, inside pre, textarea or listing, is appended as it stands, though pending
    // breaks are still flushed first.
    if (verbatim) {
        if (size > 0) appendRun(utf8, size);
        return;
    }
    size_t i = 0;
    while (i < size) {
        // Each run of blanks becomes one pending space, written only before the next word: "a \n
        // b" gives "a b".
        if (isBlank(utf8[i])) {
            while (i < size && isBlank(utf8[i])) ++i;
            m_pendingSpace = true;
            continue;
        }
        const size_t start = i;
        while (i < size && !isBlank(utf8[i])) ++i;
        // Each word is converted on its own; replaced counts the characters that Windows-1252
        // cannot hold.
        appendRun(utf8 + start, i - start);
    }
}

std::string BookBuilder::headingId(const std::string& caption) {
    std::string id;
    for (char c : caption) {
        const unsigned char u = static_cast<unsigned char>(c);
        // ASCII letters are lowered, spaces become '-', and bytes from 0x80 up plus [a-z0-9_-] are
        // kept, while the rest are dropped.
        if (c >= 'A' && c <= 'Z') id += char(c - 'A' + 'a');
        else if (c == ' ') id += '-';
        else if (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') id += c;
    }
    // Repeats are numbered: two "Notes" headings give "notes", then "notes-1".
    const int used = m_headingIdsUsed[id]++;
    return used == 0 ? id : id + "-" + std::to_string(used);
}

void BookBuilder::addPage(const std::string& path, const HtmlNode* root, const PageRules& rules) {
    // The key "path#" marks the page's start, which positionOf falls back to when a fragment is
    // not found.
    markId(path + "#");
    // An explicit stack keeps deep nesting off the call stack.
    std::vector<Frame> stack{{root}};
    int preDepth = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const HtmlNode* node = frame.node;
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                      : (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
                                          ? &node->v.element.children
                                          : nullptr;
        // A frame with children left takes its next child; otherwise control falls through to
        // leave the element.
        if (children && frame.next < children->length) {
            const HtmlNode* child = static_cast<const HtmlNode*>(children->data[frame.next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
                child->type == GUMBO_NODE_CDATA) {
                addText(child->v.text.text, preDepth > 0);
                continue;
            }
            // Comments and other node kinds are skipped.
            if (child->type != GUMBO_NODE_ELEMENT) continue;
            const GumboTag tag = child->v.element.tag;
            if (isHidden(tag)) {
                // The first title found in a head becomes the book's title when none is set yet.
                if (tag == GUMBO_TAG_HEAD && m_book.title.empty())
                    forEachElement(child, [&](const HtmlNode* n) {
                        if (m_book.title.empty() && elementName(n) == "title") m_book.title = textOf(n, 4096);
                    });
                continue;
            }
            // The table-of-contents nav becomes navigation resolved against this page; its content
            // is not added as text.
            if (rules.tocIsNavigation && isTocNav(child)) {
                addNavigation(path, navEntries(child));
                continue;
            }
            Frame entered{child};
            entered.lineFeeds = breakAround(tag);
            // A break is requested on entering the element and again on leaving it.
            if (entered.lineFeeds > 0) requestBreak(entered.lineFeeds);
            // Table cells are kept apart by a space.
            if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) m_pendingSpace = true;
            if (tag == GUMBO_TAG_BR) {
                // A br is written at once, after flushing, so consecutive brs give consecutive
                // line feeds rather than collapsing.
                flushPending();
                m_book.text += '\n';
            }
            // The id is marked before the element's content, so it points at the element's first
            // text.
            if (const char* id = attribute(child, "id")) markId(path + "#" + id);
            if (tag == GUMBO_TAG_A) {
                if (const char* name = attribute(child, "name")) markId(path + "#" + name);
            }
            if (isHeading(tag)) {
                // A caption holds 16 characters, an id is made from a few words.
                const std::string caption = textOf(child, 1024);
                // Only with the headingIds rule, and only for a heading without its own id, is an
                // id derived from the caption.
                if (rules.headingIds && !attribute(child, "id")) markId(path + "#" + headingId(caption));
                if (isBookmarkHeading(tag)) {
                    const size_t index = newPosition();
                    // The heading's position waits for pending breaks, just as in markId.
                    if (m_pendingBreak > 0 || m_pendingSpace) m_waiting.push_back(index);
                    m_headings.push_back({index, caption});
                }
            }
            const char* href = attribute(child, "href");
            if (tag == GUMBO_TAG_A && href) {
                // An href that resolveHref refuses makes no link, and entered.link stays -1.
                if (std::optional<HrefTarget> target = resolveHref(path, href)) {
                    const size_t index = newPosition();
                    if (m_pendingBreak > 0 || m_pendingSpace) m_waiting.push_back(index);
                    m_links.push_back({index, -1, std::move(*target)});
                    entered.link = long(m_links.size()) - 1;
                }
            }
            entered.pre = tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING;
            preDepth += entered.pre;
            stack.push_back(entered);
            continue;
        }
        // The end is taken before the element's trailing break is flushed, so the link excludes
        // those line feeds.
        if (frame.link >= 0) m_links[size_t(frame.link)].end = int32_t(m_book.text.size());
        if (frame.lineFeeds > 0) requestBreak(frame.lineFeeds);
        preDepth -= frame.pre;
        stack.pop_back();
    }
    // Each page is a block of its own, whatever its markup.
    requestBreak(2);
}

pdb::Result<Book> BookBuilder::bookOfPage(const std::string& utf8, const std::string& path, const PageRules& rules,
                                          const std::string& source) {
    // One page in one builder, finished at once.
    const pdb::Result<HtmlTree> tree = HtmlTree::parse(utf8, path, source);
    if (!tree) return tree.error();
    Book book;
    BookBuilder builder(book);
    builder.addPage(path, tree->root(), rules);
    builder.finish();
    return book;
}

void BookBuilder::addNavigation(const std::string& basePath, const std::vector<NavEntry>& entries) {
    // Hrefs are resolved against basePath now, but positions are looked up only in finish(), so
    // navigation may be added before the ids it names are marked.
    for (const NavEntry& e : entries)
        if (std::optional<HrefTarget> target = resolveHref(basePath, e.href))
            m_navigation.push_back({e.caption, std::move(*target)});
}

const int32_t* BookBuilder::positionOf(const HrefTarget& target) const {
    auto found = m_ids.find(target.path + "#" + target.fragment);
    // An unknown fragment falls back to the start of its page; an unknown file gives null.
    if (found == m_ids.end()) found = m_ids.find(target.path + "#");
    return found == m_ids.end() ? nullptr : &m_positions[found->second];
}

void BookBuilder::finish() {
    // Clearing pending breaks and spaces first leaves no trailing line feeds or space; the flush
    // then only moves the waiting positions to the end.
    m_pendingBreak = 0;
    m_pendingSpace = false;
    flushPending();
    // Links nest where a parser mends broken markup (an <a> kept open across a table);
    // of links that overlap, the one that starts first, or else the outer one, stays.
    for (const PendingLink& l : m_links) {
        // The start is read now, after the waiting positions have settled. An empty `<a>` at a
        // pending break has its start moved past its end, and it is dropped by the test below.
        const int32_t start = m_positions[l.start];
        const int32_t* target = positionOf(l.target);
        if (target && l.end > start) m_book.links.push_back({start, l.end - start, *target});
    }
    keepLinksApart(m_book.links);
    for (const Entry& e : m_navigation) {
        const int32_t* target = positionOf(e.target);
        const std::string caption = bookmarkCaption(e.caption);
        // An entry is kept only with a resolved target and a non-empty caption, and entries keep
        // their order.
        if (target && !caption.empty()) m_book.bookmarks.push_back({caption, *target});
    }
    // Headings that the table of contents leaves out are bookmarks too, so that a link to a
    // section it does not list still lands on one. Where both name a place, the entry's
    // caption is kept; the entries keep their order, and a heading goes before the first
    // entry that lies after it (the headings come in the order of the text).
    std::set<int32_t> marked;
    for (const pdb::Bookmark& b : m_book.bookmarks) marked.insert(b.position);
    std::vector<pdb::Bookmark> headings;
    for (const Heading& h : m_headings) {
        const std::string caption = bookmarkCaption(h.caption);
        const int32_t position = m_positions[h.position];
        // A heading at a position already marked, by an entry or by an earlier heading, is
        // dropped.
        if (!caption.empty() && marked.insert(position).second) headings.push_back({caption, position});
    }
    if (headings.empty()) return;
    std::vector<pdb::Bookmark> merged;
    merged.reserve(m_book.bookmarks.size() + headings.size());
    auto heading = headings.begin();
    for (pdb::Bookmark& entry : m_book.bookmarks) {
        // With entries at 100 and 50 and a heading at 70, the result is 70, 100, 50.
        for (; heading != headings.end() && heading->position < entry.position; ++heading)
            merged.push_back(std::move(*heading));
        merged.push_back(std::move(entry));
    }
    // Headings lying after the last entry go at the end.
    merged.insert(merged.end(), std::make_move_iterator(heading), std::make_move_iterator(headings.end()));
    m_book.bookmarks = std::move(merged);
}

}  // namespace convert
