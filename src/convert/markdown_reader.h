#pragma once
// A book in one Markdown file (CommonMark with the GitHub extensions).

#include <string>

#include "convert/book.h"
#include "core/error.h"

namespace convert {

// The book of the Markdown `bytes` (UTF-8, or Windows-1252 when they are not
// well-formed UTF-8), as its HTML rendering reads (readHtml): "#" to "###" headings
// give the bookmarks, and each heading gets the id a web renderer gives it, so that
// [see](#chapter-2) leads to "## Chapter 2". `fileName` names the file in links to
// itself and in errors.
pdb::Result<Book> readMarkdown(const std::string& bytes, const std::string& fileName);

}  // namespace convert
