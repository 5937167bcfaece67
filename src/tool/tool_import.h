#pragma once
// Books in other formats (EPUB, HTML, Markdown) as the input of fromtext and split.

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "convert/book.h"
#include "convert/book_format.h"
#include "core/error.h"
#include "core/text_encoding.h"

namespace tool {

// --format FORMAT, which overrides the format the input's extension tells.
void addFormatOption(CLI::App* sub, std::optional<convert::BookFormat>& format);

// `format` when given, else the format of the input's extension.
convert::BookFormat inputFormat(const std::string& input, const std::optional<convert::BookFormat>& format);

// The book in `input`: a text file's bytes read in `encoding`, or a book in its format.
pdb::Result<convert::Book> readBook(const std::string& input, const std::optional<convert::BookFormat>& format,
                                    pdb::TextEncoding encoding);

}  // namespace tool
