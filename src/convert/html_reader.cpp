/*
 * Reads a single HTML page as a book, decoding it to UTF-8 and then building it with the page's
 * own table of contents taken as navigation rather than text.
 */
#include "convert/html_reader.h"

#include "convert/html_text.h"
#include "convert/html_tree.h"

namespace convert {

pdb::Result<Book> readHtml(const std::string& bytes, const std::string& fileName) {
    BookBuilder::PageRules rules;
    rules.tocIsNavigation = true;
    const pdb::Result<std::string> utf8 = pageAsUtf8(bytes, fileName, fileName);
    if (!utf8) return utf8.error();
    return BookBuilder::bookOfPage(*utf8, fileName, rules, fileName);
}

}  // namespace convert
