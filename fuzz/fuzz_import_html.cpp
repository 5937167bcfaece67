// The input is an HTML page. It reads as a book (or fails for markup nested too deep),
// whose marks lie inside its text, and whose text comes back through an HTML export.

#include <cstdint>

#include "convert/html_reader.h"
#include "fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkTextBook(data, size, convert::readHtml, "page.html");
    return 0;
}
