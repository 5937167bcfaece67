#include "convert/html_reader.h"

#include "convert/html_text.h"
#include "convert/html_tree.h"

namespace convert {

pdb::Result<Book> readHtml(const std::string& bytes, const std::string& fileName) {
    BookBuilder::PageRules rules;
    rules.tocIsNavigation = true;
    return BookBuilder::bookOfPage(pageAsUtf8(bytes), fileName, rules, fileName);
}

}  // namespace convert
