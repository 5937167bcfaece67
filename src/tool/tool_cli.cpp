/*
 * Builds the quillet-tool command line on CLI11. Each add function registers one subcommand,
 * together with a shared_ptr options struct that the option callbacks fill while parsing. Option
 * values are checked as they arrive: numbers go through parseCount, and names are converted from
 * UTF-8 to ANSI and measured against their fields. Bad input therefore throws CLI::ValidationError
 * during parsing, which ends in the usage exit status. When a subcommand is parsed, its callback
 * stores a closure into the shared Command. runCommandLine runs that closure only after parsing
 * succeeds.
 */
#include "tool_cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/ansi.h"
#include "core/headings.h"
#include "core/recbuild.h"
#include "core/splitter.h"
#include "core/text_encoding.h"
#include "tool_commands.h"
#include "tool_export.h"
#include "tool_import.h"

namespace tool {
namespace {

// A database name keeps its NUL inside the 32-byte field.
constexpr size_t kMaxDocumentName = pdb::kNameFieldSize - 1;

// A position, offset or length: decimal digits only, 0 to 2^31 - 1.
int32_t parseCount(const std::string& text, const std::string& option, const std::string& what) {
    // from_chars into int32_t reports result_out_of_range above 2147483647. The sign checks are
    // still needed because from_chars accepts a leading '-' for a signed type, which would let
    // "-0" through.
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    // text.empty() is tested first, so text[0] is never read on an empty string. Examples: "12"
    // gives 12, while "12x" is refused because stop != end, and "2147483648" and "-5" are refused
    // too.
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || stop != end)
        throw CLI::ValidationError(option, what + " must be a number from 0 to 2147483647, not \"" + text + "\"");
    return value;
}

// A UTF-8 text from the command line as ANSI, refused when longer than its field holds.
std::string ansiField(const std::string& utf8, size_t maxLength, const std::string& option,
                      const std::string& what) {
    // The length is measured on the ANSI bytes, not on the UTF-8 input, but the error message
    // quotes the text as the user typed it.
    std::string ansi = pdb::ansi::fromUtf8(utf8);
    if (ansi.size() > maxLength)
        throw CLI::ValidationError(option, what + " \"" + utf8 + "\" is longer than " +
                                               std::to_string(maxLength) + " characters");
    return ansi;
}

// A document name, refused as ansiField() refuses a text and when it holds a control
// character, as the split refuses it.
std::string documentNameField(const std::string& utf8, size_t maxLength, const std::string& option,
                              const std::string& what) {
    // The length is checked before the name rules; an empty problem string from
    // documentNameProblem means the name passes.
    std::string ansi = ansiField(utf8, maxLength, option, what);
    if (const std::string problem = pdb::documentNameProblem(ansi); !problem.empty())
        throw CLI::ValidationError(option, problem);
    return ansi;
}

// CAPTION@POS; the caption may hold '@' itself, the last one separates the position.
pdb::Bookmark parseBookmark(const std::string& arg) {
    // rfind takes the last '@'. "Ch@pter@120" gives the caption "Ch@pter" and position 120.
    // "Intro@" leaves an empty position, which parseCount refuses.
    const size_t at = arg.rfind('@');
    if (at == std::string::npos)
        throw CLI::ValidationError("--bookmark", "expected CAPTION@POS, not \"" + arg + "\"");
    pdb::Bookmark bookmark;
    bookmark.caption = ansiField(arg.substr(0, at), pdb::kCaptionFieldSize, "--bookmark", "caption");
    bookmark.position = parseCount(arg.substr(at + 1), "--bookmark", "position");
    return bookmark;
}

// OFFSET,LENGTH,TARGETPOS,TARGETNAME; the name is the rest after the third comma.
pdb::Link parseLink(const std::string& arg) {
    // Exactly three commas are located, and everything after the third becomes the name, commas
    // included. "10,5,300,Book, Part 2" gives offset 10, length 5, target position 300 and the
    // target "Book, Part 2". Fewer than three commas is refused.
    std::vector<std::string> numbers;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = arg.find(',', start);
        if (comma == std::string::npos)
            throw CLI::ValidationError("--link", "expected OFFSET,LENGTH,TARGETPOS,TARGETNAME, not \"" + arg + "\"");
        numbers.push_back(arg.substr(start, comma - start));
        start = comma + 1;
    }
    pdb::Link link;
    link.offset = parseCount(numbers[0], "--link", "offset");
    link.length = parseCount(numbers[1], "--link", "length");
    link.targetPosition = parseCount(numbers[2], "--link", "target position");
    link.targetDocument = documentNameField(arg.substr(start), pdb::kNameFieldSize, "--link", "target name");
    return link;
}

// --encoding for the commands that read a text file; the names in any letter case.
template <class Options>
void addEncodingOption(CLI::App* sub, const std::shared_ptr<Options>& options) {
    // The map is built once, with lowercase keys. Each byte is lowered before the lookup, so
    // "UTF-8" finds "utf-8". The cast to uint8_t keeps tolower's argument in range for bytes above
    // 127.
    static const std::map<std::string, pdb::TextEncoding> kEncodings = {
        {"detect", pdb::TextEncoding::Detect},
        {"utf-8", pdb::TextEncoding::Utf8},
        {"windows-1252", pdb::TextEncoding::Windows1252},
    };
    // The lambda captures the options by shared_ptr, which keeps the struct alive from parsing
    // until the command closure runs.
    sub->add_option_function<std::string>(
           "--encoding", [options](const std::string& name) {
               std::string lower = name;
               std::transform(lower.begin(), lower.end(), lower.begin(),
                              [](char c) { return char(std::tolower(uint8_t(c))); });
               const auto found = kEncodings.find(lower);
               if (found == kEncodings.end())
                   throw CLI::ValidationError("--encoding",
                                              "expected detect, utf-8 or windows-1252, not \"" + name + "\"");
               options->encoding = found->second;
           },
           "How the text file's bytes are read (default detect: UTF-8 when they begin with a UTF-8 "
           "byte-order mark or are valid UTF-8 beyond ASCII, else Windows-1252). Characters that "
           "Windows-1252 cannot hold become \"?\", counted in a warning")
        ->type_name("detect|utf-8|windows-1252");
}

// --bookmarks-from for the commands that make documents from a text file.
template <class Options>
void addHeadingsOption(CLI::App* sub, const std::shared_ptr<Options>& options, const std::string& which) {
    // names becomes the type_name list, for example "a|b", and ready becomes one indented help
    // line per ready-made rule.
    std::string names, ready;
    for (const pdb::ReadyHeadingRule& rule : pdb::readyHeadingRules()) {
        names += std::string(names.empty() ? "" : "|") + rule.name;
        ready += std::string("\n  ") + rule.name + ": " + rule.description;
    }
    sub->add_option_function<std::string>(
           "--bookmarks-from", [options](const std::string& value) {
               // A value that matches a ready rule's name is always taken as that rule, never as a
               // regular expression. Any other value becomes a pattern, converted to ANSI.
               const pdb::HeadingRule* named = pdb::readyHeadingRule(value);
               const pdb::HeadingRule rule =
                   named ? *named : pdb::HeadingRule{pdb::HeadingRule::Kind::Pattern, pdb::ansi::fromUtf8(value)};
               // A pattern that is no regular expression is refused before any file is read.
               if (const auto checked = pdb::findHeadings({}, rule); !checked)
                   throw CLI::ValidationError("--bookmarks-from", checked.error().description);
               // The rule is stored only after findHeadings has accepted it against empty text.
               options->headings = rule;
           },
           "A bookmark for every heading, " + which +
               ": at the start of each line that the rule names or the regular expression (ECMAScript "
               "without back-references or look-around, matched against one line at a time, lines over " +
               std::to_string(pdb::kMaxHeadingLineLength) +
               " bytes never match) finds; the caption is the line without blanks around it, without a "
               "leading Markdown \"#\" marker, cut to 16 characters. Rules:" +
               ready)
        ->type_name(names + "|REGEX");
}

using Command = std::function<int()>;

// The same footer is shared by info and totext, the two commands that still write output when
// records are cut short.
const char* const kCutRecordsFooter =
    "Exit status 1 also when bookmark or link records of a file are cut short: each is named in a warning on "
    "standard error, and the output is written without the records left out, as check reports them. With --json, "
    "each file's \"warnings\" array holds the same sentences.";

void addInfo(CLI::App& app, Command& command) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand("info", "Name, type, creator, records, compression, text length, bookmarks "
                                               "and links of each file (text length: the decoded text)");
    sub->add_option("FILE", options->files, "Palm document files")->required();
    sub->add_flag("--json", options->json, "One JSON object per file, an array for several files");
    sub->footer(kCutRecordsFooter);
    // The callback runs once the subcommand is parsed and only assigns the closure. command is
    // captured by reference, which holds because it lives in runCommandLine until that function
    // returns.
    sub->callback([options, &command] { command = [options] { return runInfo(*options); }; });
}

void addToText(CLI::App& app, Command& command) {
    auto options = std::make_shared<ToTextOptions>();
    CLI::App* sub = app.add_subcommand("totext", "The stored text, byte for byte");
    sub->add_option("FILE", options->file, "Palm document file")->required();
    sub->add_option("-o,--output", options->output, "Output file (default: standard output)");
    sub->footer(kCutRecordsFooter);
    sub->callback([options, &command] { command = [options] { return runToText(*options); }; });
}

void addFromText(CLI::App& app, Command& command) {
    auto options = std::make_shared<FromTextOptions>();
    CLI::App* sub = app.add_subcommand("fromtext", "A document from a text file, or from an EPUB, HTML or Markdown book");
    sub->add_option("IN", options->input, "Text file, or book: .epub, .html/.htm/.xhtml, .md")->required();
    sub->add_option("-o,--output", options->output, "Document file to write")->required();
    addEncodingOption(sub, options);
    addFormatOption(sub, options->format);
    sub->add_option_function<std::string>(
           "--name", [options](const std::string& name) {
               options->name = documentNameField(name, kMaxDocumentName, "--name", "name");
           },
           "Database name (default: the input's base name without extension, cut to 31 characters)");
    sub->add_option_function<std::vector<std::string>>(
           "--bookmark", [options](const std::vector<std::string>& args) {
               for (const std::string& arg : args)
                   options->bookmarks.push_back(parseBookmark(arg));
           },
           "A bookmark: caption of up to 16 characters, '@', byte position in the document's text")
        ->type_name("CAPTION@POS")
        ->allow_extra_args(false);
    sub->add_option_function<std::vector<std::string>>(
           "--link", [options](const std::vector<std::string>& args) {
               for (const std::string& arg : args)
                   options->links.push_back(parseLink(arg));
           },
           "A link from OFFSET for LENGTH bytes to TARGETPOS in the document named TARGETNAME")
        ->type_name("OFFSET,LENGTH,TARGETPOS,TARGETNAME")
        ->allow_extra_args(false);
    addHeadingsOption(sub, options, "besides those of --bookmark");
    sub->callback([options, &command] { command = [options] { return runFromText(*options); }; });
}

void addSplit(CLI::App& app, Command& command) {
    auto options = std::make_shared<SplitOptions>();
    // This default is set before parsing, so 40K applies whenever --max-size is absent.
    options->maxSize = pdb::parseMaxSize("40K");
    CLI::App* sub = app.add_subcommand("split", "Cuts a text file or a book into documents BASE A, BASE B, ... "
                                                "below a maximum size; prints each file written");
    sub->add_option("IN", options->input, "Text file, or book: .epub, .html/.htm/.xhtml, .md")->required();
    sub->add_option("--dir", options->directory, "Folder for the new files")->required();
    sub->add_option_function<std::string>(
           "--name", [options](const std::string& name) {
               // The length limit is checked on the ANSI form, while baseNameProblem examines the
               // name as typed.
               options->baseName = ansiField(name, pdb::kMaxBaseNameChars, "--name", "base name");
               if (const std::string problem = pdb::baseNameProblem(name); !problem.empty())
                   throw CLI::ValidationError("--name", problem);
           },
           "Base name of the documents, up to 30 characters")
        ->required();
    sub->add_option_function<std::string>(
           "--max-size", [options](const std::string& text) {
               options->maxSize = pdb::parseMaxSize(text);
               // parseMaxSize signals text it cannot use by returning zero or less, for which this
               // message is shown.
               if (options->maxSize <= 0)
                   throw CLI::ValidationError("--max-size", "expected 5K to 90K or a number of bytes, not \"" +
                                                                text + "\"");
           },
           "Maximum file size: 5K to 90K or a number of bytes (default 40K)")
        ->type_name("SIZE");
    addEncodingOption(sub, options);
    addHeadingsOption(sub, options, "each in the file that holds its line, at its place in that file's text");
    addFormatOption(sub, options->format);
    sub->callback([options, &command] { command = [options] { return runSplit(*options); }; });
}

void addCheck(CLI::App& app, Command& command) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* sub = app.add_subcommand("check", "Structural check; prints one line per problem");
    sub->add_option("FILE", options->files, "Palm document files")->required();
    sub->callback([options, &command] { command = [options] { return runCheck(*options); }; });
}

void addLinks(CLI::App& app, Command& command) {
    auto options = std::make_shared<LinksOptions>();
    CLI::App* sub = app.add_subcommand(
        "links", "Every link of the documents with its target: broken when no document of the target's name is "
                 "among them, or the target lies past the end of its text; also when it is on no bookmark. "
                 "Reads no text, only the records around it");
    sub->add_option("PATH", options->paths, "Palm document files, and folders whose .pdb and .prc files are taken")
        ->required();
    sub->add_flag("--json", options->json,
                  "One JSON object: \"documents\" (each with its \"links\", each with \"state\" fine, "
                  "offBookmark, noSuchDocument or outsideText, and \"broken\"), \"unchecked\", \"links\", "
                  "\"broken\"");
    sub->footer("Exit status 1 when a link is broken, a file could not be read, or bookmark or link records of "
                "a file are cut short.");
    sub->callback([options, &command] { command = [options] { return runLinks(*options); }; });
}

void addToc(CLI::App& app, Command& command) {
    auto options = std::make_shared<TocOptions>();
    CLI::App* sub = app.add_subcommand("toc", "A contents document for a series: a line for every bookmark of "
                                              "every file, in the order given, each a link to its bookmark");
    sub->add_option("FILE", options->files, "Palm document files of the series, in series order")->required();
    sub->add_option("-o,--output", options->output, "Contents document file to write")->required();
    sub->add_option_function<std::string>(
           "--name", [options](const std::string& name) {
               options->name = documentNameField(name, kMaxDocumentName, "--name", "name");
           },
           "Database name of the contents document (default: the output's base name without extension, cut "
           "to 31 characters)");
    sub->callback([options, &command] { command = [options] { return runToc(*options); }; });
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"Reads, writes, cuts and checks PalmDOC e-books", "quillet-tool"};
    app.footer("Exit status: 0 when all went well; 1 when a file could not be read or written, when check found "
               "a problem, when links found a broken link, or when info or totext read a file whose bookmark or link records are cut short (a "
               "warning on standard error names each one; the listing or the text is still written, without "
               "the records left out); 2 for a usage error.");
    // Exactly one subcommand is required; giving none or two makes parse throw, which leads to the
    // usage status.
    app.require_subcommand(1);
    Command command;
    addInfo(app, command);
    addToText(app, command);
    addFromText(app, command);
    addSplit(app, command);
    addCheck(app, command);
    addLinks(app, command);
    addToc(app, command);
    addExportCommand(app, command);
    // app.exit prints the message or the help and returns CLI11's code. That code is 0 for a help
    // request, which is mapped to kExitOk; every other parse error maps to kExitUsage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? kExitOk : kExitUsage;
    }
    // Reached only after a successful parse, so command holds the closure that the chosen
    // subcommand's callback set.
    return command();
}

}  // namespace tool
