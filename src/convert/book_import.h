#pragma once
// Reading a book file of any format the program takes in: the entry point for the
// window and the tool.
//
//     pdb::Result<convert::Book> book = convert::importBook(path, convert::formatOfPath(path));
//     if (!book) report(book.error());
//     else if (book->text.size() fits one document) save(convert::asDocument(*book, name));
//     else convert::writeSeries(convert::asSeries(*book, base, maxSize), folder, base);
//
// splitBookFile() (book_split.h) takes these steps for a series, told as it goes.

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
// with errOverflow for a file larger than `limits.maxFileSize`, with errUnreadableBook for
// an HTML page larger than `limits.maxEntrySize` (the bound of an EPUB's page), and as the
// readers fail.
// The error names `path`.
//
// `progress`, when given, is told how far the reading is: through the spine of an EPUB,
// through the reading and conversion of a text file, and once for an HTML or Markdown
// page, when it is read. Stopped, the book it answers is not to be used.
pdb::Result<Book> importBook(const std::string& path, BookFormat format, const ImportLimits& limits = {},
                             pdb::TextEncoding textEncoding = pdb::TextEncoding::Detect,
                             const Progress& progress = {});

}  // namespace convert
