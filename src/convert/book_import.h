#pragma once
// Reading a book file of any format the program takes in: the entry point for the
// window and the tool.
//
//     pdb::Result<convert::Book> book = convert::importBook(path, convert::formatOfPath(path));
//     if (!book) report(book.error());
//     else if (book->text.size() fits one document) save(convert::asDocument(*book, name));
//     else convert::writeSeries(convert::asSeries(*book, base, maxSize), folder, base);

#include <string>

#include "convert/book.h"
#include "convert/book_format.h"
#include "convert/epub_reader.h"
#include "convert/html_reader.h"
#include "convert/import_limits.h"
#include "convert/markdown_reader.h"
#include "core/error.h"
#include "core/text_encoding.h"

namespace convert {

// The book in the file at `path`, read as `format`: EPUB (readEpub), HTML (readHtml),
// Markdown (readMarkdown), or a plain text file (pdb::readTextFile in `textEncoding`; no
// bookmarks or links). Fails with the file's error when it cannot be read,
// with errOverflow for a file larger than `limits.maxFileSize`, and as the readers fail.
// The error names `path`.
pdb::Result<Book> importBook(const std::string& path, BookFormat format, const ImportLimits& limits = {},
                             pdb::TextEncoding textEncoding = pdb::TextEncoding::Detect);

}  // namespace convert
