#pragma once
// A page parsed by the HTML5 rules (gumbo), which take any bytes: broken markup is
// mended as a browser mends it. The XML files of a book's package are read as XML
// (xml_tree.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/page_depth.h"
#include "convert/page_encoding.h"
#include "core/error.h"

struct GumboInternalNode;

namespace convert {

using HtmlNode = GumboInternalNode;

// The parser may allocate this many bytes in all (counting what it frees again) for
// each byte of a page, and this many more for any page. Real pages take a few times
// their size, the densest markup some 40 times; markup that makes the parser rebuild the same elements over and over
// (stray formatting elements reopened in every paragraph) takes its square.
constexpr size_t kParseBytesPerPageByte = 64;
constexpr size_t kParseBytesPerPage = size_t(64) << 20;

class HtmlTree {
public:
    // The tree of the page `utf8` (which must stay alive while the tree is used), known as
    // `path` in the book `source`. Fails, naming both, on markup nested deeper than
    // kMaxNestingDepth, or that would take the parser more memory than its budget.
    static pdb::Result<HtmlTree> parse(const std::string& utf8, const std::string& path, const std::string& source);

    HtmlTree(HtmlTree&&) noexcept;
    HtmlTree& operator=(HtmlTree&&) noexcept;
    ~HtmlTree();
    const HtmlNode* root() const;

    struct Memory;

private:
    explicit HtmlTree(std::unique_ptr<Memory> memory);
    std::unique_ptr<Memory> m_memory;
};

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
