#include "convert/page_depth.h"

#include <cstdint>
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
const Names kTableSections = {"tbody", "thead", "tfoot"};
// Elements of SVG and MathML whose content follows the rules of HTML again.
const Names kIntegrationPoints = {"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"};
// HTML start tags that end SVG or MathML content where they appear in it.
const Names kBreaksOutOfForeign = {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt",
                                   "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li",
                                   "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span",
                                   "strong", "strike", "sub", "sup", "table", "tt", "u", "ul", "var", "font"};

// What an element is to the rules that follow, one bit each.
enum Kind : uint16_t {
    kNoContentKind = 1 << 0,
    kSpecialKind = 1 << 1,
    kScopeKind = 1 << 2,
    kFormattingKind = 1 << 3,
    kClosesParagraphKind = 1 << 4,
    kHeadingKind = 1 << 5,
    kTablePartKind = 1 << 6,
    kTableSectionKind = 1 << 7,
    kIntegrationPointKind = 1 << 8,
    kBreaksOutOfForeignKind = 1 << 9,
};

// The stack of open elements, as far as depth goes. Names are numbered as they come,
// so that looking through the stack compares numbers.
class OpenElements {
public:
    OpenElements() {
        const std::pair<const Names*, uint16_t> kinds[] = {
            {&kNoContent, kNoContentKind},   {&kSpecial, kSpecialKind},
            {&kScope, kScopeKind},           {&kFormatting, kFormattingKind},
            {&kClosesParagraph, kClosesParagraphKind}, {&kHeadings, kHeadingKind},
            {&kTableParts, kTablePartKind},  {&kTableSections, kTableSectionKind},
            {&kIntegrationPoints, kIntegrationPointKind}, {&kBreaksOutOfForeign, kBreaksOutOfForeignKind}};
        for (const auto& [names, kind] : kinds)
            for (const std::string& name : *names) m_kinds[idOf(name)] |= kind;
    }

    size_t depth() const { return m_stack.size(); }
    // Whether what follows is read as SVG or MathML: inside svg or math, and not inside
    // one of their elements whose content is HTML again. Self-closing tags close there,
    // and no element's content is raw text.
    bool inForeignContent() const {
        if (!isOpen(m_svg) && !isOpen(m_math)) return false;
        for (size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i] == m_svg || m_stack[i] == m_math) return true;
            if (is(m_stack[i], kIntegrationPointKind)) return false;
        }
        return false;
    }
    // The elements looked through so far, as the parser looks through them.
    size_t steps() const { return m_steps; }

    void start(const std::string& name, bool selfClosing) {
        m_steps += m_stack.size();
        const uint32_t e = idOf(name);
        if (inForeignContent()) {
            if (!is(e, kBreaksOutOfForeignKind)) {
                if (selfClosing) return;
            } else {
                // The parser leaves SVG and MathML content: it closes their elements, down
                // to the outermost svg or math.
                size_t root = m_stack.size();
                for (size_t i = m_stack.size(); i-- > 0;)
                    if (m_stack[i] == m_svg || m_stack[i] == m_math) root = i;
                while (m_stack.size() > root) pop();
            }
        }
        if (is(e, kNoContentKind)) return;
        if (is(e, kTablePartKind) && !isOpen(m_table)) return;     // no table part outside a table
        const auto named = [](uint32_t wanted) { return [wanted](uint32_t x) { return x == wanted; }; };
        if (e == m_select && isOpen(m_select)) {                  // a select in a select ends it
            closeNearest(named(m_select), [](uint32_t) { return false; });
            return;
        }
        if (is(e, kClosesParagraphKind) && isOpen(m_p))
            closeNearest(named(m_p), [&](uint32_t x) { return is(x, kScopeKind) || x == m_button; });
        // An implied </li>, </dd> or </dt> reaches past special elements other than these.
        const auto listBarrier = [&](uint32_t x) {
            return is(x, kSpecialKind) && x != m_address && x != m_div && x != m_p;
        };
        if (e == m_li && isOpen(m_li)) closeNearest(named(m_li), listBarrier);
        if ((e == m_dd || e == m_dt) && (isOpen(m_dd) || isOpen(m_dt)))
            closeNearest([&](uint32_t x) { return x == m_dd || x == m_dt; }, listBarrier);
        if (is(e, kHeadingKind) && !m_stack.empty() && is(m_stack.back(), kHeadingKind)) pop();
        const auto tableBarrier = named(m_table);
        if ((e == m_td || e == m_th) && (isOpen(m_td) || isOpen(m_th)))
            closeNearest([&](uint32_t x) { return x == m_td || x == m_th; }, tableBarrier);
        if (e == m_tr && isOpen(m_tr)) closeNearest(named(m_tr), tableBarrier);
        if (is(e, kTableSectionKind)) closeNearest([&](uint32_t x) { return is(x, kTableSectionKind); }, tableBarrier);
        if ((e == m_option || e == m_optgroup) && isOpen(m_option)) closeNearest(named(m_option), named(m_select));
        if (e == m_optgroup && isOpen(m_optgroup)) closeNearest(named(m_optgroup), named(m_select));
        if ((e == m_a || e == m_nobr) && isOpen(e)) closeNearest(named(e), [&](uint32_t x) { return is(x, kScopeKind); });
        m_stack.push_back(e);
        ++m_open[e];
    }

    void end(const std::string& name) {
        const auto known = m_ids.find(name);
        if (known == m_ids.end() || !isOpen(known->second)) return;     // a stray end tag closes nothing
        const uint32_t e = known->second;
        const uint16_t barrier = is(e, kSpecialKind | kFormattingKind) ? kScopeKind : kSpecialKind;
        closeNearest([e](uint32_t x) { return x == e; }, [&](uint32_t x) { return is(x, barrier); });
    }

private:
    uint32_t idOf(const std::string& name) {
        const auto [at, added] = m_ids.emplace(name, uint32_t(m_kinds.size()));
        if (added) {
            m_kinds.push_back(0);
            m_open.push_back(0);
        }
        return at->second;
    }

    bool is(uint32_t e, uint16_t kinds) const { return (m_kinds[e] & kinds) != 0; }
    bool isOpen(uint32_t e) const { return m_open[e] > 0; }

    // Closes the nearest open element that `target` takes, with all above it, unless one
    // that `barrier` takes lies above it.
    template <class Target, class Barrier>
    void closeNearest(Target target, Barrier barrier) {
        for (size_t i = m_stack.size(); i-- > 0;) {
            ++m_steps;
            if (target(m_stack[i])) {
                while (m_stack.size() > i) pop();
                return;
            }
            if (barrier(m_stack[i])) return;
        }
    }

    void pop() {
        --m_open[m_stack.back()];
        m_stack.pop_back();
    }

    std::unordered_map<std::string, uint32_t> m_ids;
    std::vector<uint16_t> m_kinds;      // by id
    std::vector<size_t> m_open;         // by id: how many are open
    std::vector<uint32_t> m_stack;
    size_t m_steps = 0;
    const uint32_t m_p = idOf("p"), m_button = idOf("button"), m_li = idOf("li"), m_dd = idOf("dd"),
                   m_dt = idOf("dt"), m_address = idOf("address"), m_div = idOf("div"), m_table = idOf("table"),
                   m_td = idOf("td"), m_th = idOf("th"), m_tr = idOf("tr"), m_select = idOf("select"),
                   m_option = idOf("option"), m_optgroup = idOf("optgroup"), m_a = idOf("a"), m_nobr = idOf("nobr"),
                   m_svg = idOf("svg"), m_math = idOf("math");
};

// Where a comment whose text starts at `from` (after "<!--") ends: past its "-->" or
// "--!>", or at once for "<!-->" and "<!--->", as the parser ends it; npos when it runs
// to the end of the page.
size_t commentEnd(const std::string& markup, size_t from) {
    if (markup.compare(from, 1, ">") == 0) return from + 1;
    if (markup.compare(from, 2, "->") == 0) return from + 2;
    for (size_t dashes = markup.find("--", from); dashes != std::string::npos; dashes = markup.find("--", dashes + 1)) {
        if (markup.compare(dashes + 2, 1, ">") == 0) return dashes + 3;
        if (markup.compare(dashes + 2, 2, "!>") == 0) return dashes + 4;
    }
    return std::string::npos;
}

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

Nesting nestingOf(const std::string& markup, size_t limit) {
    const size_t allowedSteps = kNestingStepsPerPage + kNestingStepsPerPageByte * markup.size();
    OpenElements open;
    size_t i = markup.find('<');
    while (i != std::string::npos && i + 1 < markup.size()) {
        if (markup.compare(i, 4, "<!--") == 0) {
            const size_t end = commentEnd(markup, i + 4);
            if (end == std::string::npos) break;
            i = markup.find('<', end);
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
        if (open.steps() > allowedSteps) return Nesting::TooTangled;
        if (isEnd) {
            open.end(name);
            i = markup.find('<', close + 1);
            continue;
        }
        const bool rawText = kRawText.count(name) && !open.inForeignContent();
        open.start(name, markup[close - 1] == '/');
        if (open.depth() > limit) return Nesting::TooDeep;
        if (name == "plaintext" && !open.inForeignContent()) break;
        i = rawText ? rawTextEnd(markup, close + 1, name) : markup.find('<', close + 1);
    }
    return open.steps() > allowedSteps ? Nesting::TooTangled : Nesting::Readable;
}

}  // namespace convert
