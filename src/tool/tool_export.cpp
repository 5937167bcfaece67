/*
 * Adds the export subcommand and runs it. Once parsing succeeds, the parsed ExportOptions become a
 * command that reads every given document in order and passes them together to exportDocuments. A
 * document that cannot be read ends the command before anything is written, and read warnings set
 * the exit status. What the export report lists is written to standard error as warnings: links
 * left as plain text, and replaced title or page characters. These warnings leave the status as it
 * was.
 */
#include "tool_export.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "convert/book_export.h"
#include "core/document.h"
#include "tool_commands.h"
#include "tool_report.h"

namespace tool {
namespace {

struct ExportOptions {
    std::vector<std::string> files;
    std::string output;
    std::string format;     // empty: by the output's extension
    // The title and language options, passed to exportDocuments as parsed.
    convert::ExportOptions book;
};

int runExport(const ExportOptions& options) {
    // The extension picks the format first, and a --format value replaces it; e.g. -o book.html
    // --format epub writes EPUB.
    std::optional<convert::ExportFormat> format = convert::exportFormatOfPath(options.output);
    if (options.format == "epub") format = convert::ExportFormat::Epub;
    if (options.format == "html") format = convert::ExportFormat::Html;
    if (!format)
        return reportUsage("-o " + options.output + ": give an output ending in .epub or .html, or --format");
    // The language is checked before any document is read.
    if (convert::exportOptionsProblem(options.book))
        return reportUsage("--language " + options.book.language + ": give a language tag such as en, fr-CA or pt-BR");
    std::vector<pdb::Document> parts;
    int status = kExitOk;
    // The first file that cannot be read ends the command; across the files read, the worst
    // warning status is kept.
    for (const std::string& file : options.files) {
        pdb::Result<pdb::ReadDocument> read = pdb::readDocument(file);
        if (!read)
            return reportFailure(file, read.error());
        status = std::max(status, reportWarnings(file, read->warnings));
        parts.push_back(std::move(read->document));
    }
    convert::ExportReport report;
    const pdb::Status written = convert::exportDocuments(parts, options.output, *format, options.book, &report);
    if (!written)
        return reportFailure(options.output, written.error());
    // These warnings follow a successful write and do not change the status.
    for (const convert::LeftOutLink& left : report.leftOutLinks)
        std::cerr << "quillet-tool: " << printablePath(options.output) << ": warning: link "
                  << convert::describeLeftOutLink(left) << "; it is written as plain text\n";
    if (report.replacedTitleChars > 0)
        std::cerr << "quillet-tool: " << printablePath(options.output) << ": warning: " << report.replacedTitleChars
                  << " characters of the title are ill-formed UTF-8 or control characters and were replaced by "
                     "U+FFFD\n";
    if (report.replacedChars > 0)
        std::cerr << "quillet-tool: " << printablePath(options.output) << ": warning: " << report.replacedChars
                  << " control characters cannot be written in the page and were replaced by U+FFFD\n";
    return status;
}

}  // namespace

void addExportCommand(CLI::App& app, std::function<int()>& command) {
    // Held by shared_ptr so the options outlive this function: the parser fills them now and the
    // command reads them later.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand("export", "Documents (one, or a series in order) as one EPUB 3 book or one "
                                                 "HTML page: bookmarks become the table of contents, links become "
                                                 "hyperlinks");
    sub->add_option("FILE", options->files, "Palm document files, in reading order")->required();
    sub->add_option("-o,--output", options->output, "The book to write: OUT.epub or OUT.html")->required();
    sub->add_option("--format", options->format, "epub or html (default: by the output's extension)")
        ->check(CLI::IsMember({"epub", "html"}));
    sub->add_option("--title", options->book.title, "The book's title, UTF-8 (default: the first document's name)");
    sub->add_option("--language", options->book.language, "The book's language tag, such as en or fr-CA (default en)");
    // `command` is set only when the export subcommand is parsed; it is captured by reference, so
    // the caller's function object must outlive parsing.
    sub->callback([options, &command] { command = [options] { return runExport(*options); }; });
}

}  // namespace tool
