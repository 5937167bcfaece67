#pragma once
// The commands of quillet-tool. Each runs on options that the command line has already
// checked and returns the process exit status.

#include <optional>
#include <string>
#include <vector>

#include "convert/book_format.h"
#include "core/document.h"
#include "core/headings.h"
#include "core/text_encoding.h"

namespace tool {

constexpr int kExitOk = 0;
// A file could not be read or written, failed its check, or was read with warnings: the
// bookmark and link records cut short that check reports.
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false;
};
// The layout, name, bookmarks and links of each file; goes on past a file that fails.
// Records cut short are warned of on standard error and left out of the listing.
int runInfo(const InfoOptions& options);

struct ToTextOptions {
    std::string file;
    std::string output;     // empty: standard output
};
// The stored text, byte for byte; records cut short after the text are warned of on
// standard error, and the text is written all the same.
int runToText(const ToTextOptions& options);

struct FromTextOptions {
    std::string input;
    std::string output;
    std::string name;                       // ANSI; empty: the input's base name
    std::vector<pdb::Bookmark> bookmarks;   // captions and target names in ANSI
    std::vector<pdb::Link> links;
    pdb::TextEncoding encoding = pdb::TextEncoding::Detect;     // for a text file
    std::optional<pdb::HeadingRule> headings;   // bookmarks for these, besides `bookmarks`
    std::optional<convert::BookFormat> format;                  // none: by the input's extension
};
// A document from the text of a text file, or of an EPUB, HTML or Markdown book with its
// bookmarks and links (those given on the command line added), written as the editor's
// Save writes it. Characters the text could not hold are counted in a warning on
// standard error.
int runFromText(const FromTextOptions& options);

struct SplitOptions {
    std::string input;
    std::string directory;
    std::string baseName;   // ANSI
    int32_t maxSize = 0;    // bytes
    pdb::TextEncoding encoding = pdb::TextEncoding::Detect;     // for a text file
    std::optional<pdb::HeadingRule> headings;   // each file gets bookmarks for its own
    std::optional<convert::BookFormat> format;                  // none: by the input's extension
};
// Cuts a text file, or a book with its bookmarks and links, into a series of documents and prints the path of each one written;
// after a failure, the path of each file it left changed. Characters the text could not
// hold are counted in a warning on standard error.
int runSplit(const SplitOptions& options);

struct CheckOptions {
    std::vector<std::string> files;
};
// Prints "FILE: problem" for every structural problem found; kExitFileFailed if any.
int runCheck(const CheckOptions& options);

struct LinksOptions {
    std::vector<std::string> paths;     // document files and folders
    bool json = false;
};
// Every link of the documents with its target and whether it lands; files that cannot be
// read are reported on standard error. kExitFileFailed when a link is broken, a file
// could not be read or had records cut short.
int runLinks(const LinksOptions& options);

struct TocOptions {
    std::vector<std::string> files;     // the series, in order
    std::string output;
    std::string name;                   // ANSI; empty: the output's base name
};
// A contents document for a series: a line per bookmark, each a link to it.
int runToc(const TocOptions& options);

}  // namespace tool
