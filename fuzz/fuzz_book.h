#pragma once
// What every imported book holds, checked by the importers' fuzz targets: marks inside
// the text, links in order without overlap, captions as a document stores them; and
// written out as HTML and read again, the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/book.h"
#include "convert/book_export.h"
#include "convert/html_reader.h"
#include "core/document.h"
#include "core/recbuild.h"
#include "fuzz_check.h"

namespace fuzz {

inline void checkBook(const convert::Book& book) {
    const int64_t size = int64_t(book.text.size());
    for (const pdb::Bookmark& b : book.bookmarks) {
        FUZZ_CHECK(b.position >= 0 && b.position <= size);
        FUZZ_CHECK(!b.caption.empty() && b.caption.size() <= pdb::kCaptionFieldSize);
        FUZZ_CHECK(!pdb::isReservedCaption(b.caption));
    }
    int64_t previousEnd = 0;
    for (const convert::BookLink& l : book.links) {
        FUZZ_CHECK(l.length > 0 && l.offset >= previousEnd && int64_t(l.offset) + l.length <= size);
        FUZZ_CHECK(l.target >= 0 && l.target <= size);
        previousEnd = int64_t(l.offset) + l.length;
    }
}

// Control characters that XML cannot hold are replaced on the way out; any other text
// comes back as it was.
inline void checkHtmlRoundTrip(const convert::Book& book) {
    convert::ExportReport report;
    const std::string html = convert::buildHtml(book, {}, &report);
    const pdb::Result<convert::Book> back = convert::readHtml(html, "back.html");
    FUZZ_CHECK(back.ok());
    checkBook(*back);
    if (report.replacedChars == 0) FUZZ_CHECK(back->text == book.text);
}

// Reads the input as a page of text with `read` (readHtml, readMarkdown): a book that
// holds as checkBook() and checkHtmlRoundTrip() say, or a failure for markup nested too
// deep.
inline void checkTextBook(const uint8_t* data, size_t size,
                          pdb::Result<convert::Book> (*read)(const std::string&, const std::string&),
                          const std::string& fileName) {
    const pdb::Result<convert::Book> book = read(std::string(reinterpret_cast<const char*>(data), size), fileName);
    if (!book) {
        FUZZ_CHECK(book.error().number == pdb::errUnreadableBook);
        return;
    }
    checkBook(*book);
    checkHtmlRoundTrip(*book);
}

}  // namespace fuzz
