#include "convert/markdown_reader.h"

#include <md4c-html.h>

#include "convert/html_text.h"
#include "convert/html_tree.h"
#include "convert/import_limits.h"

namespace convert {

pdb::Result<Book> readMarkdown(const std::string& bytes, const std::string& fileName) {
    const pdb::Result<std::string> decoded = pageAsUtf8(bytes, fileName, fileName);
    if (!decoded) return decoded.error();
    const std::string& utf8 = *decoded;
    std::string html;
    html.reserve(utf8.size() + utf8.size() / 4);
    const auto collect = [](const MD_CHAR* text, MD_SIZE size, void* out) {
        static_cast<std::string*>(out)->append(text, size);
    };
    if (utf8.size() > MD_SIZE(-1) ||
        md_html(utf8.data(), MD_SIZE(utf8.size()), collect, &html, MD_DIALECT_GITHUB, MD_HTML_FLAG_SKIP_UTF8_BOM) != 0)
        return unreadableBook(fileName, "The Markdown text could not be read.");
    BookBuilder::PageRules rules;
    rules.headingIds = true;
    return BookBuilder::bookOfPage(html, fileName, rules, fileName);
}

}  // namespace convert
