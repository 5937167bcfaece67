#include "convert/page_depth.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "convert/markup_chars.h"

namespace convert {
namespace {

using markup::isBlank;
using markup::lowerAscii;
using markup::startsWithNoCase;

using Names = std::unordered_set<std::string>;

// Elements that never hold anything, and those the parser merges into the one it has.
const Names kNoContent = {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                          "input", "keygen", "link", "meta", "param", "source", "track", "wbr", "html", "head",
                          "body", "frameset", "rp", "rt", "caption", "colgroup"};
// Elements whose content is text up to their own end tag.
const Names kRawText = {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"};
// Elements past which an end tag of another name does not reach.
const Names kSpecial = {"address", "applet", "article", "aside", "blockquote", "button", "center", "dd", "details",
                        "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                        "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "iframe", "li", "listing", "main",
                        "marquee", "menu", "nav", "noembed", "noframes", "noscript", "object", "ol", "p",
                        "plaintext", "pre", "script", "search", "section", "select", "style", "summary", "table",
                        "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr", "ul", "xmp",
                        "svg", "math", "foreignobject", "desc", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"};
// Elements that an end tag of a block or formatting element does not reach past.
const Names kScope = {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template",
                      "svg", "math", "foreignobject", "desc", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"};
const Names kFormatting = {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong",
                           "tt", "u"};
// Start tags that close an open paragraph.
const Names kClosesParagraph = {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir",
                                "div", "dl", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3",
                                "h4", "h5", "h6", "header", "hgroup", "hr", "listing", "main", "menu", "nav", "ol",
                                "p", "pre", "search", "section", "summary", "table", "ul", "xmp", "li", "dd", "dt",
                                "plaintext"};
const Names kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
const Names kTableParts = {"td", "th", "tr", "tbody", "thead", "tfoot"};
const Names kTableCells = {"td", "th"};
const Names kTableSections = {"tbody", "thead", "tfoot"};
const Names kListItems = {"li"};
const Names kDefinitions = {"dd", "dt"};
const Names kListItemBarriers = {"address", "div", "p"};     // special, yet no barrier to an implied </li>
const Names kTableBarrier = {"table"};
const Names kNone = {};
const Names kParagraph = {"p"};
const Names kButton = {"button"};
const Names kRow = {"tr"};
const Names kOption = {"option"};
const Names kOptionGroup = {"optgroup"};
const Names kSelect = {"select"};

// The stack of open elements, as far as depth goes.
class OpenElements {
public:
    size_t depth() const { return m_stack.size(); }

    void start(const std::string& name, bool selfClosing) {
        if (kNoContent.count(name)) return;
        if (kTableParts.count(name) && !isOpen(kTableBarrier)) return;    // no table part outside a table
        if (name == "select" && isOpen(kSelect)) {     // a select in a select ends it
            closeNearest(kSelect, kNone, kNone);
            return;
        }
        if (selfClosing && (m_open["svg"] > 0 || m_open["math"] > 0)) return;
        if (kClosesParagraph.count(name)) closeNearest(kParagraph, kScope, kNone, kButton);
        if (name == "li") closeNearest(kListItems, kSpecial, kListItemBarriers);
        if (kDefinitions.count(name)) closeNearest(kDefinitions, kSpecial, kListItemBarriers);
        if (kHeadings.count(name) && !m_stack.empty() && kHeadings.count(m_stack.back())) pop();
        if (kTableCells.count(name)) closeNearest(kTableCells, kTableBarrier, kNone);
        if (name == "tr") closeNearest(kRow, kTableBarrier, kNone);
        if (kTableSections.count(name)) closeNearest(kTableSections, kTableBarrier, kNone);
        if (name == "option" || name == "optgroup") closeNearest(kOption, kSelect, kNone);
        if (name == "optgroup") closeNearest(kOptionGroup, kSelect, kNone);
        if (name == "a" || name == "nobr") closeNearest(Names{name}, kScope, kNone);
        m_stack.push_back(name);
        ++m_open[name];
    }

    void end(const std::string& name) {
        // closeNearest leaves alone an end tag of an element that is not open
        if (kSpecial.count(name) || kFormatting.count(name)) closeNearest({name}, kScope, kNone);
        else closeNearest({name}, kSpecial, kNone);
    }

private:
    // Closes the nearest open element named in `names`, with all above it, unless an
    // element in `barriers` (other than those in `exceptions`, and plus those in
    // `extraBarriers`) lies above it.
    void closeNearest(const Names& names, const Names& barriers, const Names& exceptions,
                      const Names& extraBarriers = kNone) {
        if (!isOpen(names)) return;
        for (size_t i = m_stack.size(); i-- > 0;) {
            const std::string& name = m_stack[i];
            if (names.count(name)) {
                while (m_stack.size() > i) pop();
                return;
            }
            if ((barriers.count(name) && !exceptions.count(name)) || extraBarriers.count(name)) return;
        }
    }

    bool isOpen(const Names& names) const {
        for (const std::string& name : names) {
            const auto open = m_open.find(name);
            if (open != m_open.end() && open->second > 0) return true;
        }
        return false;
    }

    void pop() {
        --m_open[m_stack.back()];
        m_stack.pop_back();
    }

    std::vector<std::string> m_stack;
    std::unordered_map<std::string, size_t> m_open;
};

// Where the tag whose name ends at `from` ends: the index of its '>', or npos. A '>'
// inside a quoted attribute value does not end it.
size_t tagEnd(const std::string& markup, size_t from) {
    for (size_t i = from; i < markup.size(); ++i) {
        if (markup[i] == '>') return i;
        if (markup[i] != '=') continue;
        size_t value = i + 1;
        while (value < markup.size() && isBlank(markup[value])) ++value;
        if (value < markup.size() && (markup[value] == '"' || markup[value] == '\'')) {
            i = markup.find(markup[value], value + 1);
            if (i == std::string::npos) return i;
        } else {
            i = value - 1;
        }
    }
    return std::string::npos;
}

// Where the text of a raw-text element `name` ends: at its end tag, or at the end.
size_t rawTextEnd(const std::string& markup, size_t from, const std::string& name) {
    const std::string endTag = "</" + name;
    for (size_t i = markup.find("</", from); i != std::string::npos; i = markup.find("</", i + 2)) {
        if (!startsWithNoCase(markup, i, endTag)) continue;
        const size_t after = i + endTag.size();
        if (after == markup.size() || isBlank(markup[after]) || markup[after] == '/' || markup[after] == '>')
            return i;
    }
    return markup.size();
}

}  // namespace

bool nestsDeeperThan(const std::string& markup, size_t limit) {
    OpenElements open;
    size_t i = markup.find('<');
    while (i != std::string::npos && i + 1 < markup.size()) {
        if (markup.compare(i, 4, "<!--") == 0) {
            const size_t end = markup.find("-->", i + 4);
            if (end == std::string::npos) break;
            i = markup.find('<', end + 3);
            continue;
        }
        const bool isEnd = markup[i + 1] == '/';
        const size_t nameStart = i + 1 + isEnd;
        if (markup[i + 1] == '!' || markup[i + 1] == '?') {   // a DOCTYPE or a bogus comment
            const size_t end = markup.find('>', i + 2);
            if (end == std::string::npos) break;
            i = markup.find('<', end + 1);
            continue;
        }
        const unsigned char first = nameStart < markup.size() ? static_cast<unsigned char>(markup[nameStart]) : 0;
        if (!((first | 0x20) >= 'a' && (first | 0x20) <= 'z')) {
            i = markup.find('<', i + 1);
            continue;
        }
        size_t n = nameStart;
        std::string name;
        while (n < markup.size() && !isBlank(markup[n]) && markup[n] != '>' && markup[n] != '/') 
            name += lowerAscii(markup[n++]);
        const size_t close = tagEnd(markup, n);
        if (close == std::string::npos) break;     // a tag cut off by the end of the page is dropped
        if (isEnd) {
            open.end(name);
            i = markup.find('<', close + 1);
            continue;
        }
        open.start(name, markup[close - 1] == '/');
        if (open.depth() > limit) return true;
        if (name == "plaintext") break;
        i = kRawText.count(name) ? rawTextEnd(markup, close + 1, name) : markup.find('<', close + 1);
    }
    return false;
}

}  // namespace convert
