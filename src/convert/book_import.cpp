/*
 * Reads a book file into a Book according to its format. The file's size is first checked against
 * the import limits. Plain text goes through the text file reader in the chosen encoding. Every
 * other format is read whole into memory and handed to the EPUB, HTML or Markdown reader.
 */
#include "convert/book_import.h"

#include <filesystem>

#include "core/io/file_access.h"
#include "core/text_encoding.h"

namespace convert {

pdb::Result<Book> importBook(const std::string& path, BookFormat format, const ImportLimits& limits,
                             pdb::TextEncoding textEncoding, const Progress& progress) {
    std::error_code ec;
    // A failed size lookup sets ec and skips both size checks, leaving the read itself to report
    // the file's error.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > limits.maxFileSize)
        return pdb::Error{pdb::errOverflow,
                          "The file is larger than the " + std::to_string(limits.maxFileSize >> 20) +
                              " MB a book is read from.",
                          path};
    if (format == BookFormat::Text) {
        pdb::Result<pdb::Windows1252Text> text = pdb::readTextFile(path, textEncoding, progress);
        if (!text) return text.error();
        Book book;
        book.text = std::move(text->text);
        book.replaced = text->replaced;
        return book;
    }
    // Only HTML is checked against maxEntrySize here; an EPUB's pages are bounded inside readEpub
    // through the limits passed to it.
    if (!ec && format == BookFormat::Html && size > limits.maxEntrySize)
        return unreadableBook(path, "The page is larger than the " + std::to_string(limits.maxEntrySize >> 20) +
                                        " MB a page is read from.");
    pdb::Result<pdb::Bytes> bytes = pdb::readWholeFile(path);
    if (!bytes) return bytes.error();
    const std::string fileName = std::filesystem::path(path).filename().string();
    switch (format) {
        case BookFormat::Epub:
            return readEpub(*bytes, path, limits, progress);
        case BookFormat::Html:
        case BookFormat::Markdown: {
            const std::string text(bytes->begin(), bytes->end());
            pdb::Result<Book> book =
                format == BookFormat::Html ? readHtml(text, fileName) : readMarkdown(text, fileName);
            // The error is rebuilt so that it names the full path, not the bare file name the
            // readers were given.
            if (!book) return pdb::Error{book.error().number, book.error().description, path};
            if (progress) progress(1, 1);
            return book;
        }
        // Text has already returned above; this case only keeps the switch complete.
        case BookFormat::Text:
            break;
    }
    return Book{};
}

}  // namespace convert
