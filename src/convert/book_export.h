#pragma once
// Writing documents out as an EPUB 3 book or as one HTML page, with their navigation:
// bookmarks become the table of contents and anchors, links become hyperlinks.
//
// The window and the tool call exportDocuments() with one document or the documents of
// a series in order:
//
//     convert::ExportReport report;
//     pdb::Status done = convert::exportDocuments(parts, "book.epub", convert::ExportFormat::Epub,
//                                                 {"My Book"}, &report);
//
// Read back with importBook(), the file gives the same text, bookmarks and links (a
// series joined into one book, which asSeries() with the same base name and maximum
// size cuts into the same documents), except for what ExportReport counts and for a
// book without bookmarks, whose EPUB table of contents, which cannot be empty, leads to
// the start of the book under its title.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "convert/book.h"
#include "core/document.h"
#include "core/error.h"
#include "core/io/file_access.h"

namespace convert {

enum class ExportFormat { Epub, Html };

// By the extension of `path`, in any letter case: .epub, or .html, .htm, .xhtml; nothing
// for another.
std::optional<ExportFormat> exportFormatOfPath(const std::string& path);

struct ExportOptions {
    // UTF-8; empty or blank: the book's title, else "Untitled". Ill-formed UTF-8 and
    // characters that have no place in a title (control characters, U+FFFE, U+FFFF) are
    // written as U+FFFD, line breaks and tabs as blanks, and blanks run together.
    std::string title{};
    // A well-formed language tag (isLanguageTag), or empty for "en"; the export refuses
    // any other.
    std::string language = "en";
    std::string modified{};         // "2026-12-17T08:00:00Z"; empty: now
};

struct ExportReport {
    // The links that the book cannot hold (joinDocuments): their text is written without
    // the link.
    std::vector<LeftOutLink> leftOutLinks;
    // Characters that XML cannot hold (control characters other than tab, line feed and
    // carriage return), written as U+FFFD.
    size_t replacedChars = 0;
    // Characters of the title written as U+FFFD (ExportOptions::title).
    size_t replacedTitleChars = 0;
};

// Why `options` cannot be written (a language that is no language tag), or nothing.
std::optional<pdb::Error> exportOptionsProblem(const ExportOptions& options);

// One line that names a link the export left out and says why, UTF-8:
//     "Alpha" at 12, "the harbour": its target document "Gamma" was not exported
std::string describeLeftOutLink(const LeftOutLink& left);

// An EPUB 3 book (a navigation document for the table of contents, the text in pages
// of about 128 KB cut between paragraphs) that epubcheck passes; fails with
// exportOptionsProblem().
pdb::Result<pdb::Bytes> buildEpub(const Book& book, const ExportOptions& options, ExportReport* report = nullptr);
// One HTML page; the bookmarks are a table of contents (<nav role="doc-toc">) at its top.
// A language that is no language tag is left out of it.
std::string buildHtml(const Book& book, const ExportOptions& options, ExportReport* report = nullptr);

// joinDocuments(parts) written to `path` as `format`, replacing any file there only once
// the new one is whole (pdb::replaceFile). The title defaults to the first document's name.
// Fails with exportOptionsProblem(), writing nothing.
pdb::Status exportDocuments(const std::vector<pdb::Document>& parts, const std::string& path, ExportFormat format,
                            ExportOptions options = {}, ExportReport* report = nullptr);

}  // namespace convert
