#include "convert/html_tree.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "core/ansi.h"
#include "core/text_encoding.h"

namespace convert {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool hasWord(const char* list, const std::string& word) {
    if (!list) return false;
    const std::string s = lowerAscii(list);
    size_t start = 0;
    while (start < s.size()) {
        size_t end = start;
        while (end < s.size() && !isBlank(s[end])) ++end;
        if (s.compare(start, end - start, word) == 0 && end - start == word.size()) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

HtmlTree::HtmlTree(const std::string& utf8) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;     // a broken page would otherwise fill memory with its faults
    m_output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
}

HtmlTree::~HtmlTree() {
    gumbo_destroy_output(&kGumboDefaultOptions, m_output);
}

const HtmlNode* HtmlTree::root() const {
    return m_output->document;
}

std::string pageAsUtf8(std::string bytes) {
    const pdb::Windows1252Text probe =
        pdb::toWindows1252(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pdb::TextEncoding::Detect);
    return probe.readAs == pdb::TextEncoding::Utf8 ? bytes : pdb::ansi::toUtf8(bytes);
}

size_t nestingDepth(const std::string& markup) {
    static const std::set<std::string> kNoEndTag = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
        "wbr", "p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "thead", "tbody", "tfoot",
        "colgroup", "rp", "rt", "image", "keygen", "basefont", "bgsound", "frame", "isindex"};
    size_t depth = 0, deepest = 0;
    for (size_t i = markup.find('<'); i != std::string::npos; i = markup.find('<', i + 1)) {
        const bool end = i + 1 < markup.size() && markup[i + 1] == '/';
        size_t n = i + 1 + end;
        const size_t nameStart = n;
        while (n < markup.size() && !isBlank(markup[n]) && markup[n] != '>' && markup[n] != '/') ++n;
        if (n == nameStart || !std::isalpha(static_cast<unsigned char>(markup[nameStart]))) continue;
        if (end) {
            depth -= depth > 0;
            continue;
        }
        const size_t close = markup.find('>', n);
        const bool selfClosing = close != std::string::npos && close > 0 && markup[close - 1] == '/';
        if (selfClosing || kNoEndTag.count(lowerAscii(markup.substr(nameStart, n - nameStart)))) continue;
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

std::string elementName(const HtmlNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return std::string();
    const GumboElement& e = node->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    return lowerAscii(std::string(piece.data ? piece.data : "", piece.length));
}

const char* attribute(const HtmlNode* node, const char* name) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return nullptr;
    const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? a->value : nullptr;
}

void forEachElement(const HtmlNode* node, const std::function<void(const HtmlNode*)>& visit) {
    // Depth first without recursion: nesting depth is the page's to choose.
    std::vector<const HtmlNode*> stack{node};
    while (!stack.empty()) {
        const HtmlNode* n = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
            visit(n);
            children = &n->v.element.children;
        } else if (n->type == GUMBO_NODE_DOCUMENT) {
            children = &n->v.document.children;
        }
        if (children)
            for (unsigned i = children->length; i-- > 0;) stack.push_back(static_cast<const HtmlNode*>(children->data[i]));
    }
}

std::string textOf(const HtmlNode* node, size_t maxLength) {
    std::string raw;
    std::vector<const HtmlNode*> stack{node};
    while (!stack.empty() && raw.size() < maxLength) {
        const HtmlNode* n = stack.back();
        stack.pop_back();
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA) {
            raw += n->v.text.text;
        } else if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector& c = n->v.element.children;
            for (unsigned i = c.length; i-- > 0;) stack.push_back(static_cast<const HtmlNode*>(c.data[i]));
        }
    }
    std::string out;
    bool blank = false;
    for (char c : raw) {
        if (isBlank(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool isTocNav(const HtmlNode* node) {
    return elementName(node) == "nav" && (hasWord(attribute(node, "epub:type"), "toc") ||
                                          hasWord(attribute(node, "role"), "doc-toc"));
}

std::vector<NavEntry> navEntries(const HtmlNode* nav) {
    std::vector<NavEntry> entries;
    forEachElement(nav, [&](const HtmlNode* n) {
        const char* href = attribute(n, "href");
        if (href && elementName(n) == "a") entries.push_back({textOf(n), href});
    });
    return entries;
}

}  // namespace convert
