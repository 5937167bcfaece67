/*
 * Runs the text commands: runToText reads a document whole and writes its stored text to standard
 * output or through replaceFile. runFromText reads the input as a book and refuses command-line
 * marks that checkPositions places outside the book's text. It then adds those marks and any
 * heading bookmarks to the book's own before writing. runSplit hands the whole job to the book or
 * text splitter and lists the paths it reports. Each returns its exit status through the
 * tool_report helpers.
 */
#include <filesystem>
#include <iostream>
#include <utility>

#include "convert/book.h"
#include "convert/book_split.h"
#include "core/ansi.h"
#include "core/document.h"
#include "core/io/file_access.h"
#include "core/io/file_replace.h"
#include "core/splitter.h"
#include "core/text_encoding.h"
#include "tool_commands.h"
#include "tool_import.h"
#include "tool_report.h"

namespace tool {
namespace {

// Marks past the end of the text are refused (the reader drops such links, check reports
// such bookmarks), and so are empty links: every document written here reads back as
// given and passes check.
int checkPositions(const FromTextOptions& options, size_t textLength) {
    // The suffix shared by every position message, e.g. " of the text of a.txt (100 bytes)".
    const std::string inText = " of the text of " + options.input + " (" + std::to_string(textLength) + " bytes)";
    for (const pdb::Bookmark& b : options.bookmarks) {
        // A bookmark may sit at textLength itself: with 100 bytes, position 100 passes and 101 is
        // refused.
        if (size_t(b.position) > textLength)
            return reportUsage("--bookmark " + pdb::ansi::toUtf8(b.caption) + "@" + std::to_string(b.position) +
                               ": the position lies past the end" + inText);
    }
    for (const pdb::Link& l : options.links) {
        const std::string link = "--link " + std::to_string(l.offset) + "," + std::to_string(l.length) + ",...";
        if (l.length == 0)
            return reportUsage(link + ": a link needs a length of at least 1");
        // Summed in 64 bits so a large offset plus length cannot wrap; with 100 bytes, offset 95
        // length 5 ends at 100 and passes, while length 6 is refused.
        if (int64_t(l.offset) + l.length > int64_t(textLength))
            return reportUsage(link + ": the linked bytes run past the end" + inText);
    }
    return kExitOk;
}

}  // namespace

int runToText(const ToTextOptions& options) {
    // The whole text is decoded before any of it goes out, so that a file that fails
    // writes nothing.
    const pdb::Result<pdb::ReadDocument> read = pdb::readDocument(options.file);
    if (!read)
        return reportFailure(options.file, read.error());
    // The text is whole even when bookmark or link records were cut short.
    const int status = reportWarnings(options.file, read->warnings);
    const std::string& text = read->document.text;
    if (options.output.empty()) {
        std::cout.write(text.data(), std::streamsize(text.size()));
        return finishOutput(status);
    }
    const pdb::Status written = pdb::replaceFile(options.output, pdb::Bytes(text.begin(), text.end()));
    return written ? status : reportFailure(options.output, written.error());
}

int runFromText(const FromTextOptions& options) {
    const pdb::Result<convert::Book> book = readBook(options.input, options.format, options.encoding);
    if (!book)
        return reportFailure(options.input, book.error());
    // Positions are checked against the book's text as read, before the name or any writing, so a
    // refused mark leaves the output untouched.
    if (const int status = checkPositions(options, book->text.size()); status != kExitOk)
        return status;
    // The default name is the input's stem in ANSI, e.g. "notes" for books/notes.md; it must pass
    // documentNameProblem just as a given name must.
    const std::string name = options.name.empty()
                                 ? pdb::ansi::fromUtf8(std::filesystem::path(options.input).stem().string())
                                 : options.name;
    if (const std::string problem = pdb::documentNameProblem(name); !problem.empty())
        return reportUsage(problem);
    pdb::Document doc = convert::asDocument(*book, name);
    // The command-line bookmarks are appended after the book's own, and the heading bookmarks
    // after both.
    doc.bookmarks.insert(doc.bookmarks.end(), options.bookmarks.begin(), options.bookmarks.end());
    if (options.headings) {
        pdb::Result<std::vector<pdb::Bookmark>> headings = pdb::findHeadings(doc.text, *options.headings);
        // A heading rule that findHeadings rejects counts as a usage error, not a file failure.
        if (!headings)
            return reportUsage(headings.error().description);
        doc.bookmarks.insert(doc.bookmarks.end(), headings->begin(), headings->end());
    }
    doc.links.insert(doc.links.end(), options.links.begin(), options.links.end());
    const pdb::Status written = pdb::writeDocument(options.output, doc);
    if (!written)
        return reportFailure(options.output, written.error());
    reportReplacedCharacters(options.input, book->replaced);
    return kExitOk;
}

int runSplit(const SplitOptions& options) {
    size_t replaced = 0;
    // Any format other than Text, whether given or taken from the extension, goes to the book
    // splitter, which takes no encoding or heading rule.
    const bool book = inputFormat(options.input, options.format) != convert::BookFormat::Text;
    if (book && options.headings)
        return reportUsage("--bookmarks-from reads the headings of a text file; a book's headings are its bookmarks");
    const auto written = book ? convert::splitBookFile(options.input, inputFormat(options.input, options.format),
                                                      options.directory, options.baseName, options.maxSize,
                                                      &replaced)
                              : pdb::splitTextFile(options.input, options.directory, options.baseName,
                                                   options.maxSize, options.encoding, &replaced, {},
                                                   options.headings ? &*options.headings : nullptr);
    if (written) {
        reportReplacedCharacters(options.input, replaced);
        for (const std::string& path : *written)
            std::cout << printablePath(path) << '\n';
        return finishOutput(kExitOk);
    }
    // Files that the failure left changed count as written; the failure names the
    // input, an output file or the base name.
    const pdb::Error& error = written.error();
    for (const std::string& path : error.changedFiles)
        std::cout << printablePath(path) << '\n';
    // The message names error.source when the splitter set one, else the input; the status is
    // kExitFileFailed either way.
    reportFailure(error.source.empty() ? options.input : error.source, error);
    return finishOutput(kExitFileFailed);
}

}  // namespace tool
