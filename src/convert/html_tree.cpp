/*
 * Parses one page with gumbo inside a byte budget and owns the resulting tree for as long as the
 * HtmlTree lives. Before parsing, the page's nesting is checked, and any DOCTYPE internal subset
 * is blanked out in a private copy. Every parser allocation goes through Memory, which links each
 * block into a list and counts the bytes. If the budget runs out or malloc fails, the allocator
 * longjmps back to Memory::parse, and the Memory destructor frees whatever is left in one pass.
 * The free functions walk the finished tree with explicit stacks rather than recursion.
 */
#include "convert/html_tree.h"

#include <gumbo.h>

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

#include "convert/import_limits.h"
#include "convert/markup_chars.h"

namespace convert {

// Every block the parser takes, so that the whole tree is freed at once without walking
// it (gumbo's own release recurses once per level), and the bytes it has taken so far.
// When the budget is spent or memory runs out, the allocation jumps back out of the
// parse; gumbo is C, so no destructor is skipped on the way.
struct HtmlTree::Memory {
    // Header placed in front of each block handed to gumbo; the max_align_t alignment keeps `block
    // + 1` aligned for any type the parser stores there.
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };
    // Values given to longjmp. kParsed is 0, the value setjmp returns on its first call, so it is
    // never passed to longjmp.
    enum Escape { kParsed, kBudgetSpent, kOutOfMemory };

    Block* blocks = nullptr;
    // Only ever grows; release does not subtract, so blocks that are freed and taken again count
    // twice against the budget.
    size_t spent = 0;
    size_t budget = 0;
    std::jmp_buf escape;
    std::string blanked;        // the page with its DOCTYPE's internal subset blanked out
    GumboOutput* output = nullptr;

    // Frees every block still linked, including the whole output tree; gumbo's own destroy call is
    // never made.
    ~Memory() {
        while (blocks) {
            Block* next = blocks->next;
            std::free(blocks);
            blocks = next;
        }
    }

    static void* allocate(void* userdata, size_t size) {
        Memory& m = *static_cast<Memory*>(userdata);
        m.spent += size;
        // The size is counted before the check, so the first request that goes past the budget is
        // refused, not granted.
        if (m.spent > m.budget) std::longjmp(m.escape, kBudgetSpent);
        Block* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) std::longjmp(m.escape, kOutOfMemory);
        block->previous = nullptr;
        block->next = m.blocks;
        if (m.blocks) m.blocks->previous = block;
        m.blocks = block;
        return block + 1;
    }

    static void release(void* userdata, void* pointer) {
        if (!pointer) return;
        Memory& m = *static_cast<Memory*>(userdata);
        // Steps back from the address given to gumbo to its header.
        Block* block = static_cast<Block*>(pointer) - 1;
        // Unlinks the block from the doubly linked list; a block with no previous is the head.
        if (block->previous) block->previous->next = block->next;
        else m.blocks = block->next;
        if (block->next) block->next->previous = block->previous;
        std::free(block);
    }

    // Parses `size` bytes at `markup` into `output`; kParsed, or why the parse was left.
    int parse(const char* markup, size_t size) {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;     // a broken page would otherwise fill memory with its faults
        options.allocator = &Memory::allocate;
        options.deallocator = &Memory::release;
        options.userdata = this;
        // setjmp stands alone in a switch, the one form of its use that is always defined.
        switch (setjmp(escape)) {
        case 0:
            // A longjmp from allocate comes back to the switch with a nonzero value, leaving
            // output null.
            output = gumbo_parse_with_options(&options, markup, size);
            return kParsed;
        case kBudgetSpent:
            return kBudgetSpent;
        default:
            return kOutOfMemory;
        }
    }
};

namespace {

using markup::isBlank;
using markup::lowerAscii;
using markup::startsWithNoCase;

// Where the internal subset of the page's DOCTYPE lies, from its '[' to its ']': the
// parser knows no subset and would end the DOCTYPE at the first '>' inside it, leaving
// the rest as text.
std::optional<std::pair<size_t, size_t>> internalSubset(const std::string& page) {
    // Only comments and processing instructions may come before the DOCTYPE; reaching any other
    // tag first means there is no subset.
    size_t i = page.find('<');
    while (i != std::string::npos) {
        if (startsWithNoCase(page, i, "<!--")) {
            const size_t end = page.find("-->", i + 4);
            // An unclosed comment yields npos, which ends the loop.
            i = end == std::string::npos ? end : page.find('<', end + 3);
        } else if (startsWithNoCase(page, i, "<?")) {
            const size_t end = page.find('>', i);
            i = end == std::string::npos ? end : page.find('<', end);
        } else if (startsWithNoCase(page, i, "<!doctype")) {
            // Whichever comes first, '[' or '>', decides the case; '>' first means the DOCTYPE has
            // no subset.
            const size_t open = page.find_first_of("[>", i);
            if (open == std::string::npos || page[open] != '[') return std::nullopt;
            // Quoted strings and comments are skipped whole, so in `<!DOCTYPE x [<!ENTITY a
            // "]">]>` the ']' inside the quotes does not end the subset.
            for (size_t j = open + 1; j < page.size(); ++j) {
                if (page[j] == ']') return std::make_pair(open, j);
                size_t skipTo = j;
                if (page[j] == '"' || page[j] == '\'') skipTo = page.find(page[j], j + 1);
                else if (page.compare(j, 4, "<!--") == 0) skipTo = page.find("-->", j + 4);
                // An unclosed quote or comment returns nothing, and the page is then parsed
                // unchanged.
                if (skipTo == std::string::npos) return std::nullopt;
                j = skipTo;
            }
            return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether `word`, given in lower case, is one of the blank-separated words of `list`, ignoring
// ASCII case: "noteref TOC" contains "toc".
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

pdb::Result<HtmlTree> HtmlTree::parse(const std::string& utf8, const std::string& path, const std::string& source) {
    // Nesting is checked first, so a page that is too deep never reaches the parser.
    switch (nestingOf(utf8, kMaxNestingDepth)) {
        case Nesting::TooDeep:
            return unreadableBook(source, "The page \"" + path + "\" nests its elements more than " +
                                              std::to_string(kMaxNestingDepth) + " deep; it is not read.");
        case Nesting::TooTangled: {
            // The message's limit comes from the same formula as the step limit, in whole millions
            // rounded down.
            const size_t millions = (kNestingStepsPerPage + kNestingStepsPerPageByte * utf8.size()) / 1000000;
            return unreadableBook(source, "The page \"" + path + "\" takes the parser more than " +
                                              std::to_string(millions) + " million steps to follow its nesting, " +
                                              "the most allowed for a page of its size; it is not read.");
        }
        case Nesting::Readable:
            break;
    }
    auto memory = std::make_unique<Memory>();
    const std::string* markup = &utf8;
    if (const std::optional<std::pair<size_t, size_t>> subset = internalSubset(utf8)) {
        memory->blanked = utf8;
        // The span from '[' to ']' inclusive becomes the same number of spaces, so every later
        // offset in the page stays where it was; "[x]" becomes three spaces.
        memory->blanked.replace(subset->first, subset->second + 1 - subset->first,
                                subset->second + 1 - subset->first, ' ');
        // The copy lives inside Memory, and so as long as the tree, because gumbo's string pieces
        // point into the bytes it parsed.
        markup = &memory->blanked;
    }
    // 64 MB for any page plus 64 bytes per byte, capped at kParseBytesMost; a 1 MB page gets 128
    // MB unless the cap is lower.
    memory->budget = std::min(kParseBytesMost, kParseBytesPerPage + kParseBytesPerPageByte * markup->size());
    switch (memory->parse(markup->data(), markup->size())) {
        case Memory::kParsed:
            return HtmlTree(std::move(memory));
        case Memory::kBudgetSpent:
            // The budget is shown in MB, rounded down.
            return unreadableBook(source, "The page \"" + path + "\" takes more than " +
                                              std::to_string(memory->budget >> 20) +
                                              " MB to parse, the most allowed for a page of its size; it is not read.");
        default:
            return unreadableBook(source, "The page \"" + path + "\" could not be read: out of memory.");
    }
}

HtmlTree::HtmlTree(std::unique_ptr<Memory> memory) : m_memory(std::move(memory)) {}
HtmlTree::HtmlTree(HtmlTree&&) noexcept = default;
HtmlTree& HtmlTree::operator=(HtmlTree&&) noexcept = default;
HtmlTree::~HtmlTree() = default;

const HtmlNode* HtmlTree::root() const {
    // Only a parse that returned kParsed builds an HtmlTree, so output is set here.
    return m_memory->output->document;
}

std::string elementName(const HtmlNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return std::string();
    const GumboElement& e = node->v.element;
    // Known tags get gumbo's normalized name. Unknown ones are cut from their original text down
    // to the bare name and lower-cased, which keeps a prefix such as "dc:".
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
    // The limit is checked once per node, so `raw` may overrun it by one text node before the loop
    // stops.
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
            // A blank is only noted once output has begun, and a space is only written before a
            // following character, so leading and trailing blanks vanish: "  a \n b " becomes "a
            // b".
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
        // Only `<a>` elements with an href count; links in nested lists come out flattened in
        // document order.
        if (href && elementName(n) == "a") entries.push_back({textOf(n), href});
    });
    return entries;
}

}  // namespace convert
