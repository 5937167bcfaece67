// The input is a Markdown file. It reads as a book (or fails for markup nested too
// deep), whose marks lie inside its text, and whose text comes back through an HTML
// export.

#include <cstdint>
#include <string>

#include "convert/markdown_reader.h"
#include "fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pdb::Result<convert::Book> book =
        convert::readMarkdown(std::string(reinterpret_cast<const char*>(data), size), "notes.md");
    if (!book) {
        FUZZ_CHECK(book.error().number == pdb::errUnreadableBook);
        return 0;
    }
    fuzz::checkBook(*book);
    fuzz::checkHtmlRoundTrip(*book);
    return 0;
}
