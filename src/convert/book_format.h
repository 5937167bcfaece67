#pragma once
// The formats a book comes in and goes out in, told by a file's extension or by name.

#include <optional>
#include <string>

namespace convert {

enum class BookFormat { Text, Epub, Html, Markdown };

// By the extension of `path`, in any letter case: .epub; .html, .htm, .xhtml; .md,
// .markdown; anything else is Text.
BookFormat formatOfPath(const std::string& path);

// "epub", "html", "markdown" or "text", in any letter case; nothing for another name.
std::optional<BookFormat> formatNamed(const std::string& name);

}  // namespace convert
