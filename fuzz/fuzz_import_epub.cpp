// The input is an EPUB file. Read within small limits, it fails with errUnreadableBook
// and a message, or reads as a book whose marks lie inside its text and whose text comes
// back through an EPUB export.

#include <cstdint>

#include "convert/epub_reader.h"
#include "fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    convert::ImportLimits limits;
    limits.maxEntries = 200;
    limits.maxEntrySize = 4 << 20;
    limits.maxTotalSize = 16 << 20;
    limits.maxTextSize = 8 << 20;
    const pdb::Result<convert::Book> book = convert::readEpub(pdb::Bytes(data, data + size), "book.epub", limits);
    if (!book) {
        FUZZ_CHECK(book.error().number == pdb::errUnreadableBook && !book.error().description.empty());
        return 0;
    }
    fuzz::checkBook(*book);
    convert::ExportReport report;
    const pdb::Result<pdb::Bytes> epub = convert::buildEpub(*book, {}, &report);
    FUZZ_CHECK(epub.ok());
    const pdb::Result<convert::Book> back = convert::readEpub(*epub, "back.epub");
    FUZZ_CHECK(back.ok());
    if (report.replacedChars == 0) FUZZ_CHECK(back->text == book->text);
    return 0;
}
