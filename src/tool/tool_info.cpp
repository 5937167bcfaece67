/*
 * Runs the info command. Each file is read in TextReading::Measure mode and its warnings go to
 * standard error. Its layout, name, bookmarks and links are then listed, either as plain text
 * blocks separated by blank lines or as JSON gathered for all files and written once at the end. A
 * file that cannot be read is reported and skipped, and failures and warnings both make the status
 * kExitFileFailed.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "core/ansi.h"
#include "core/document.h"
#include "tool_commands.h"
#include "tool_report.h"

namespace tool {
namespace {

using pdb::ansi::toUtf8;
// Keys in the order the documented shape lists them.
using Json = nlohmann::ordered_json;

// Keys and content match printInfo; ANSI names and captions become UTF-8, while the file path
// stays as given.
Json infoJson(const std::string& file, const pdb::ReadDocument& read) {
    const pdb::PdbLayout& layout = read.layout;
    Json bookmarks = Json::array();
    for (const pdb::Bookmark& b : read.document.bookmarks)
        bookmarks.push_back({{"caption", toUtf8(b.caption)}, {"position", b.position}});
    Json links = Json::array();
    for (const pdb::Link& l : read.document.links)
        links.push_back({{"offset", l.offset},
                         {"length", l.length},
                         {"targetPosition", l.targetPosition},
                         {"targetDocument", toUtf8(l.targetDocument)}});
    Json warnings = Json::array();
    for (const pdb::ReadWarning& w : read.warnings) warnings.push_back(w.description);
    return {{"file", file},
            {"name", toUtf8(layout.header.name)},
            {"type", toUtf8(layout.header.type)},
            {"creator", toUtf8(layout.header.creator)},
            {"records", layout.header.recordCount},
            {"compression", layout.compression},
            {"textLength", read.textLength},
            {"textRecords", layout.textRecords},
            {"bookmarks", std::move(bookmarks)},
            {"links", std::move(links)},
            {"warnings", std::move(warnings)}};
}

// Paths, names and captions are escaped: a line in this output is always one line of the
// listing.
void printInfo(const std::string& file, const pdb::ReadDocument& read) {
    const pdb::PdbLayout& layout = read.layout;
    std::cout << "file: " << printablePath(file) << '\n'
              << "name: " << printable(layout.header.name) << '\n'
              << "type: " << printable(layout.header.type) << '\n'
              << "creator: " << printable(layout.header.creator) << '\n'
              << "records: " << layout.header.recordCount << '\n'
              << "compression: " << layout.compression << '\n'
              << "text length: " << read.textLength << '\n'
              << "text records: " << layout.textRecords << '\n'
              << "bookmarks: " << read.document.bookmarks.size() << '\n';
    for (const pdb::Bookmark& b : read.document.bookmarks)
        std::cout << "  " << printable(b.caption) << " = " << b.position << '\n';
    std::cout << "links: " << read.document.links.size() << '\n';
    for (const pdb::Link& l : read.document.links)
        std::cout << "  offset " << l.offset << " length " << l.length << " -> \"" << printable(l.targetDocument)
                  << "\" position " << l.targetPosition << '\n';
}

}  // namespace

int runInfo(const InfoOptions& options) {
    int status = kExitOk;
    Json all = Json::array();
    // Puts a blank line before every block but the first.
    bool first = true;
    for (const std::string& file : options.files) {
        // Only the text's length is used here, never the text itself.
        const pdb::Result<pdb::ReadDocument> read = pdb::readDocument(file, pdb::TextReading::Measure);
        if (!read) {
            status = reportFailure(file, read.error());
            continue;
        }
        // A file with warnings is still listed; only the status changes.
        if (reportWarnings(file, read->warnings) != kExitOk)
            status = kExitFileFailed;
        if (options.json) {
            all.push_back(infoJson(file, *read));
        } else {
            if (!first)
                std::cout << '\n';
            printInfo(file, *read);
            first = false;
        }
    }
    // Nothing is printed when the only file failed; with several files an array is printed even if
    // empty, e.g. two failing files give [].
    if (options.json && (options.files.size() > 1 || !all.empty())) {
        // One object for one file, an array for several; a file name that is not UTF-8
        // must not stop the output.
        const Json& out = options.files.size() == 1 ? all[0] : all;
        // Two-space indent, non-ASCII kept as UTF-8, ill-formed bytes replaced by U+FFFD;
        // terminalSafeJson then escapes what a terminal would act on.
        std::cout << terminalSafeJson(out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) << '\n';
    }
    // A failed write to standard output overrides the status.
    return finishOutput(status);
}

}  // namespace tool
