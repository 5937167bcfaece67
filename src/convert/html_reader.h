#pragma once
// A book in one HTML or XHTML page.

#include <string>

#include "convert/book.h"
#include "core/error.h"

namespace convert {

// The book of the page `bytes` (in the encoding that pageAsUtf8 tells), known to its
// own links as `fileName` ("book.html#id" leads into it). A table of contents in the page
// (<nav epub:type="toc"> or role="doc-toc") gives the bookmarks and is no text; without
// one, headings h1 to h3 do. Broken markup is mended as a browser mends it; only a page
// in an unknown encoding, or one that HtmlTree::parse refuses (nested too deep, or past
// the parser's budget), fails (errUnreadableBook, naming `fileName`).
pdb::Result<Book> readHtml(const std::string& bytes, const std::string& fileName);

}  // namespace convert
