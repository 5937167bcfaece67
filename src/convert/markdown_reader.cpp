#include "convert/markdown_reader.h"

#include <md4c-html.h>

#include <algorithm>
#include <string_view>

#include "convert/html_text.h"
#include "convert/html_tree.h"
#include "convert/import_limits.h"

namespace convert {
namespace {

// What the HTML page of a Markdown text will cost the page reader, counted while md4c
// parses the text and before anything is rendered: a few lines of Markdown can swell
// into many elements (a line of "> > > > x" or "- - - - x") or much text (a long link
// reference used again and again), and a text whose page would be too large is stopped
// where it becomes so.
class MarkdownCost {
public:
    // Why the text is not read, or empty when its page stays within the limits.
    static std::string refusal(const std::string& utf8) {
        MarkdownCost cost;
        MD_PARSER parser{};
        parser.flags = MD_DIALECT_GITHUB;
        parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
            return static_cast<MarkdownCost*>(self)->enterBlock(type, detail);
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) {
            if (isContainer(type)) --static_cast<MarkdownCost*>(self)->m_depth;
            return 0;
        };
        parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
            return static_cast<MarkdownCost*>(self)->enterSpan(type, detail);
        };
        parser.leave_span = [](MD_SPANTYPE, void*, void*) { return 0; };
        parser.text = [](MD_TEXTTYPE, const MD_CHAR*, MD_SIZE size, void* self) {
            return static_cast<MarkdownCost*>(self)->addText(size);
        };
        md_parse(utf8.data(), MD_SIZE(utf8.size()), &parser, &cost);
        return cost.m_refusal;
    }

private:
    static bool isContainer(MD_BLOCKTYPE type) {
        return type == MD_BLOCK_QUOTE || type == MD_BLOCK_UL || type == MD_BLOCK_OL;
    }

    int enterBlock(MD_BLOCKTYPE type, void* detail) {
        if (isContainer(type) && ++m_depth > kMaxMarkdownNesting)
            return stop("nests its lists and block quotes more than " + std::to_string(kMaxMarkdownNesting) + " deep");
        if (type == MD_BLOCK_CODE) return addElement(static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->lang.size);
        return addElement(0);
    }

    int enterSpan(MD_SPANTYPE type, void* detail) {
        if (type == MD_SPAN_A) {
            const auto* a = static_cast<const MD_SPAN_A_DETAIL*>(detail);
            return addElement(a->href.size + a->title.size);
        }
        if (type == MD_SPAN_IMG) {
            const auto* img = static_cast<const MD_SPAN_IMG_DETAIL*>(detail);
            return addElement(img->src.size + img->title.size);
        }
        return addElement(0);
    }

    // An element, with the bytes of its attributes.
    int addElement(uint64_t attributeBytes) {
        if (++m_elements > kMaxMarkdownElements)
            return stop("makes a page of more than " + std::to_string(kMaxMarkdownElements) + " elements");
        return addText(attributeBytes);
    }

    int addText(uint64_t bytes) {
        m_text += bytes;
        if (m_text > kMaxMarkdownPageText)
            return stop("makes a page of more than " + std::to_string(kMaxMarkdownPageText >> 20) +
                        " MB (its text and the addresses of its links)");
        return 0;
    }

    int stop(const std::string& why) {
        m_refusal = why;
        return 1;
    }

    size_t m_depth = 0;
    size_t m_elements = 0;
    uint64_t m_text = 0;
    std::string m_refusal;
};

// The most lines of one paragraph that begin a link reference definition: md4c tries
// each such line as a definition running to the end of the paragraph (an address in
// "<" or a title never closed), so its time grows with the square of their number.
size_t mostDefinitionsInAParagraph(const std::string& text) {
    size_t most = 0, inParagraph = 0;
    size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CR LF each end a line, as md4c reads them.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        // A line of blanks (inside quotes or not) ends a paragraph; quote and list
        // markers open a line before its content.
        const size_t content = text.find_first_not_of(" \t>-+*.)0123456789\r", start);
        if (text.find_first_not_of(" \t>\r", start) >= end) {
            inParagraph = 0;
        } else if (content < end && text[content] == '[') {
            if (std::string_view(text).substr(content, end - content).find("]:") != std::string_view::npos)
                most = std::max(most, ++inParagraph);
        }
        start = next;
    }
    return most;
}

}  // namespace

pdb::Result<Book> readMarkdown(const std::string& bytes, const std::string& fileName) {
    if (bytes.size() > kMaxMarkdownSize)
        return unreadableBook(fileName, "The Markdown text is larger than the " +
                                            std::to_string(kMaxMarkdownSize >> 20) + " MB a Markdown book is read from.");
    const pdb::Result<std::string> decoded = pageAsUtf8(bytes, fileName, fileName);
    if (!decoded) return decoded.error();
    const std::string& utf8 = *decoded;
    if (mostDefinitionsInAParagraph(utf8) > kMaxMarkdownDefinitionsInAParagraph)
        return unreadableBook(fileName, "The Markdown text begins more than " +
                                            std::to_string(kMaxMarkdownDefinitionsInAParagraph) +
                                            " link reference definitions in one paragraph; it is not read.");
    if (const std::string why = MarkdownCost::refusal(utf8); !why.empty())
        return unreadableBook(fileName, "The Markdown text " + why + "; it is not read.");
    std::string html;
    html.reserve(utf8.size() + utf8.size() / 4);
    const auto collect = [](const MD_CHAR* text, MD_SIZE size, void* out) {
        static_cast<std::string*>(out)->append(text, size);
    };
    if (md_html(utf8.data(), MD_SIZE(utf8.size()), collect, &html, MD_DIALECT_GITHUB, MD_HTML_FLAG_SKIP_UTF8_BOM) != 0)
        return unreadableBook(fileName, "The Markdown text could not be read.");
    BookBuilder::PageRules rules;
    rules.headingIds = true;
    return BookBuilder::bookOfPage(html, fileName, rules, fileName);
}

}  // namespace convert
