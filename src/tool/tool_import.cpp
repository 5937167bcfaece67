/*
 * Ties the --format option to the book importer. The option's callback fills the caller's optional
 * format, and inputFormat and readBook fall back to the format of the input's extension when it
 * stays empty.
 */
#include "tool_import.h"

#include "convert/book_import.h"

namespace tool {

void addFormatOption(CLI::App* sub, std::optional<convert::BookFormat>& format) {
    // The callback writes through a reference to `format`, which must outlive parsing; an unknown
    // name throws, so parsing fails with that message.
    sub->add_option_function<std::string>(
           "--format", [&format](const std::string& name) {
               format = convert::formatNamed(name);
               if (!format)
                   throw CLI::ValidationError("--format", "expected epub, html, markdown or text, not \"" + name + "\"");
           },
           "How the input is read (default: by its extension: .epub; .html, .htm, .xhtml; .md, .markdown; "
           "anything else is text). A book's table of contents and headings become bookmarks and its internal "
           "links become links; --encoding is for text only")
        ->type_name("epub|html|markdown|text");
}

convert::BookFormat inputFormat(const std::string& input, const std::optional<convert::BookFormat>& format) {
    return format.value_or(convert::formatOfPath(input));
}

pdb::Result<convert::Book> readBook(const std::string& input, const std::optional<convert::BookFormat>& format,
                                    pdb::TextEncoding encoding) {
    return convert::importBook(input, inputFormat(input, format), {}, encoding);
}

}  // namespace tool
