// The input is a Markdown file. It reads as a book (or fails for markup nested too
// deep), whose marks lie inside its text, and whose text comes back through an HTML
// export.

#include <cstdint>

#include "convert/markdown_reader.h"
#include "fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkTextBook(data, size, convert::readMarkdown, "notes.md");
    return 0;
}
