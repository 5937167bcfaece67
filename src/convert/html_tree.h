#pragma once
// A page parsed by the HTML5 rules (gumbo), which take any bytes: broken markup is
// mended as a browser mends it. The XML files of a book's package are read as XML
// (xml_tree.h).

#include <functional>
#include <string>
#include <vector>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace convert {

using HtmlNode = GumboInternalNode;

class HtmlTree {
public:
    // `utf8` must stay alive while the tree is used.
    explicit HtmlTree(const std::string& utf8);
    ~HtmlTree();
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;
    const HtmlNode* root() const;

private:
    GumboInternalOutput* m_output;
};

// The bytes of a page as UTF-8: kept when they are well-formed UTF-8, else read as
// Windows-1252.
std::string pageAsUtf8(std::string bytes);

// The parser takes time that grows with the square of how deeply elements nest, so a
// page is read only when its markup nests them at most this deep (counted as
// nestingDepth() counts).
constexpr size_t kMaxNestingDepth = 4000;

// How deeply the elements of `markup` nest, told from the tags alone: start tags of
// elements that need an end tag, less end tags. Void elements, self-closing tags and
// the elements that close themselves (p, li, td and their kin) do not count.
size_t nestingDepth(const std::string& markup);

// The element's name in lower case with any prefix ("p", "dc:title"); empty for a node
// that is no element.
std::string elementName(const HtmlNode* node);
// The value of the attribute (its name in lower case); nullptr when there is none.
const char* attribute(const HtmlNode* node, const char* name);
// The text below the node, UTF-8, blanks run together and trimmed; once it has
// `maxLength` bytes no more is gathered.
std::string textOf(const HtmlNode* node, size_t maxLength = std::string::npos);
// Every element below `node` (and `node` itself), in document order.
void forEachElement(const HtmlNode* node, const std::function<void(const HtmlNode*)>& visit);

// A table of contents: <nav epub:type="toc"> or <nav role="doc-toc">.
bool isTocNav(const HtmlNode* node);

struct NavEntry {
    std::string caption;    // UTF-8
    std::string href;
};
// The links of a table of contents, in document order.
std::vector<NavEntry> navEntries(const HtmlNode* nav);

}  // namespace convert
