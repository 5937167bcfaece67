/*
 * Turns a Book into one HTML page or an EPUB 3 archive. XhtmlWriter renders the text as blocks and
 * asks, through a position-to-href function, where each link and contents entry should point. For
 * HTML that is an anchor in the page; for EPUB it is a page file plus an anchor, and the pages are
 * chosen before any block is written. The title, language and modified time come from
 * ExportOptions, with fallbacks. exportDocuments joins the documents with joinDocuments, builds
 * the chosen format and replaces the file, filling the report only when the write succeeds.
 */
#include "convert/book_export.h"

#include <cstdint>
#include <ctime>
#include <filesystem>

#include "convert/language_tag.h"
#include "convert/xhtml_writer.h"
#include "convert/zip_archive.h"
#include "core/ansi.h"
#include "core/io/file_replace.h"

namespace convert {
namespace {

// The size, in text bytes as blockBegin counts them, past which buildEpub starts a new page.
constexpr size_t kPageTextSize = 128 * 1024;
// U+FFFD in UTF-8, written for each title character that mendedTitle cannot keep.
const char* const kReplacementCharacter = "\xEF\xBF\xBD";
// The same style sheet goes into the head of every page, HTML or EPUB.
const char* const kStyle =
    "p,pre{margin:0 0 1em 0}pre{white-space:pre-wrap;font-family:inherit}nav ol{list-style:none;padding-left:0}";

std::string lowerAscii(std::string s) {
    // Only ASCII letters change, which is enough to compare file extensions.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string escapedUtf8(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Bytes of 0x80 and above pass, so multi-byte UTF-8 stays whole. Control bytes
                // other than tab are dropped, line feed included.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// `utf8` as a title holds it (ExportOptions::title), the characters written as U+FFFD
// added to `replaced`.
std::string mendedTitle(const std::string& utf8, size_t& replaced) {
    std::string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const pdb::ansi::Utf8Step step = pdb::ansi::decodeUtf8(bytes + i, utf8.size() - i);
        // Each run of spaces, tabs and line breaks becomes one blank, also after a literal space:
        // "A \n\tB" gives "A B". Blanks at the ends are trimmed on return.
        if (step.ch == ' ' || step.ch == '\t' || step.ch == '\n' || step.ch == '\r') {
            if (out.empty() || out.back() != ' ') out += ' ';
        } else if (step.ch == pdb::ansi::kIllFormedUtf8 || pdb::ansi::isControlCharacter(step.ch) ||
                   step.ch == 0xFFFE || step.ch == 0xFFFF) {
            // Each decoded step that is ill-formed or not allowed becomes one U+FFFD and is
            // counted once.
            out += kReplacementCharacter;
            ++replaced;
        } else {
            out.append(utf8, i, step.length);
        }
        i += step.length;
    }
    return pdb::ansi::trimBlanks(out);
}

std::string titleOf(const Book& book, const ExportOptions& options, size_t& replaced) {
    // The first title that is not blank once mended wins. A blank title adds nothing to
    // `replaced`, so the count is only of the title used.
    for (const std::string* title : {&options.title, &book.title})
        if (std::string mended = mendedTitle(*title, replaced); !mended.empty()) return mended;
    return "Untitled";
}

std::string languageOf(const ExportOptions& options) {
    // An empty language means "en", both here and when exportOptionsProblem checks it.
    return options.language.empty() ? "en" : options.language;
}

std::string modifiedOf(const ExportOptions& options) {
    if (!options.modified.empty()) return options.modified;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r (POSIX) gives UTC, which the Z in the stamp states.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

// A name-based identifier in the form of a UUID, the same for the same book.
std::string bookIdentifier(const Book& book, const std::string& title) {
    // Two running 64-bit hashes go over the title and then every byte of the text, so a change in
    // either gives another identifier.
    uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
    for (const std::string* s : {&title, &book.text})
        for (unsigned char c : *s) {
            h1 = (h1 ^ c) * 1099511628211ull;
            h2 = (h2 + c) * 6364136223846793005ull + 1442695040888963407ull;
        }
    char id[64];
    // The fixed 5 and the 0x8000 over 14 bits of h2 fill the version and variant fields of the
    // UUID form; the other digits come from h1 and h2.
    std::snprintf(id, sizeof id, "urn:uuid:%08x-%04x-5%03x-%04x-%012llx", unsigned(h1 >> 32), unsigned(h1 >> 16) & 0xFFFF,
                  unsigned(h1) & 0xFFF, unsigned(0x8000 | ((h2 >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
    return id;
}

// `language` is written when it is a language tag.
std::string pageHead(const std::string& title, const std::string& language, bool xml) {
    std::string out;
    // `xml` marks an XHTML page for EPUB. It adds the XML declaration and the namespaces, xml:lang
    // beside lang, and a self-closed meta element.
    if (xml) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<!DOCTYPE html>\n<html";
    if (xml) out += " xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    // A language that is no tag is left out. Only buildHtml can reach here with one, since
    // buildEpub refuses it first.
    if (isLanguageTag(language)) out += (xml ? " xml:lang=\"" + language + "\"" : "") + " lang=\"" + language + "\"";
    out += std::string(">\n<head>\n<meta charset=\"utf-8\"") + (xml ? "/" : "") +
           ">\n<title>" + escapedUtf8(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    return out;
}

const char* const kPageFoot = "</body>\n</html>\n";

// The table of contents as an <ol>: each bookmark's caption leading to its anchor.
std::string contentsList(const Book& book, XhtmlWriter& writer, const std::function<std::string(int32_t)>& hrefOf) {
    std::string out = "<ol>\n";
    for (const pdb::Bookmark& b : book.bookmarks) {
        const std::string caption = writer.escaped(b.caption);
        // An empty caption shows as a bullet, so the link still has text to click.
        out += "<li><a href=\"" + hrefOf(b.position) + "\">" + (caption.empty() ? "&#8226;" : caption) + "</a></li>\n";
    }
    return out + "</ol>\n";
}

}  // namespace

std::optional<pdb::Error> exportOptionsProblem(const ExportOptions& options) {
    // Only the language is checked, after the "en" default, so an empty language passes.
    if (isLanguageTag(languageOf(options))) return std::nullopt;
    return pdb::Error{pdb::errBadArgument,
                      "The language \"" + options.language + "\" is not a language tag such as en, fr-CA or pt-BR.",
                      ""};
}

std::string describeLeftOutLink(const LeftOutLink& left) {
    constexpr size_t kShownText = 40;
    // One line: line breaks and other control characters of the text show as blanks.
    std::string shown = left.text.substr(0, kShownText);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    std::string text = pdb::ansi::toUtf8(shown);
    if (left.text.size() > kShownText) text += "...";
    const std::string target = "\"" + pdb::ansi::toUtf8(left.link.targetDocument) + "\"";
    std::string why;
    switch (left.reason) {
        case LeftOutLink::Reason::TargetNotJoined: why = "its target document " + target + " was not exported"; break;
        case LeftOutLink::Reason::TargetPastEnd:
            why = "its target lies past the end of the text of its document (" + target + " at " +
                  std::to_string(left.link.targetPosition) + ")";
            break;
        case LeftOutLink::Reason::OutsideItsText: why = "it does not lie within the text of its own document"; break;
        case LeftOutLink::Reason::Overlapping: why = "it overlaps a link before it"; break;
    }
    return "\"" + pdb::ansi::toUtf8(left.document) + "\" at " + std::to_string(left.link.offset) + ", \"" + text +
           "\": " + why;
}

std::optional<ExportFormat> exportFormatOfPath(const std::string& path) {
    // extension() keeps the dot and gives nothing for a path without one, which matches no case
    // below.
    const std::string extension = lowerAscii(std::filesystem::path(path).extension().string());
    if (extension == ".epub") return ExportFormat::Epub;
    if (extension == ".html" || extension == ".htm" || extension == ".xhtml") return ExportFormat::Html;
    return std::nullopt;
}

std::string buildHtml(const Book& book, const ExportOptions& options, ExportReport* report) {
    // The book is one page, so every href is an anchor within it.
    const auto hrefOf = [](int32_t position) { return "#" + XhtmlWriter::anchorId(position); };
    XhtmlWriter writer(book, hrefOf);
    size_t replacedTitleChars = 0;
    std::string out = pageHead(titleOf(book, options, replacedTitleChars), languageOf(options), false);
    // The contents nav is written only when there are bookmarks.
    if (!book.bookmarks.empty())
        out += "<nav role=\"doc-toc\">\n" + contentsList(book, writer, hrefOf) + "</nav>\n";
    out += writer.blocks(0, writer.blockCount());
    out += kPageFoot;
    if (report) {
        report->replacedChars = writer.replaced();
        report->replacedTitleChars = replacedTitleChars;
    }
    return out;
}

pdb::Result<pdb::Bytes> buildEpub(const Book& book, const ExportOptions& options, ExportReport* report) {
    if (std::optional<pdb::Error> problem = exportOptionsProblem(options)) return *problem;
    size_t replacedTitleChars = 0;
    const std::string title = titleOf(book, options, replacedTitleChars);
    const std::string language = languageOf(options);
    // The pages: a new one at the first block past every kPageTextSize characters.
    std::vector<size_t> pageOfBlock;
    std::vector<size_t> pageFirstBlock;
    // hrefOf needs the writer to map a position to its block, and the writer is built with hrefOf,
    // so the pointer is set right after construction. hrefOf is first needed when blocks and
    // contents are written, after pageOfBlock is filled.
    XhtmlWriter* writerRef = nullptr;
    const auto pageName = [](size_t page) { return "text" + std::to_string(page + 1) + ".xhtml"; };
    const auto hrefOf = [&](int32_t position) {
        return pageName(pageOfBlock[writerRef->blockOf(position)]) + "#" + XhtmlWriter::anchorId(position);
    };
    XhtmlWriter writer(book, hrefOf);
    writerRef = &writer;
    for (size_t b = 0; b < writer.blockCount(); ++b) {
        // A page holds whole blocks, so it can run past kPageTextSize. Blocks beginning at 0, 70K,
        // 140K and 150K make block 2 start the second page (140K - 0 >= 128K), and block 3 joins
        // it (150K - 140K = 10K).
        if (b == 0 || writer.blockBegin(b) - writer.blockBegin(pageFirstBlock.back()) >= kPageTextSize)
            pageFirstBlock.push_back(b);
        pageOfBlock.push_back(pageFirstBlock.size() - 1);
    }

    std::vector<ZipEntry> entries;
    // mimetype is the first entry, as EPUB requires.
    entries.push_back({"mimetype", "application/epub+zip", false});
    // container.xml names OEBPS/content.opf as the package, whose manifest and spine are built
    // below.
    entries.push_back({"META-INF/container.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                       "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                       "media-type=\"application/oebps-package+xml\"/></rootfiles>\n</container>\n"});
    // The navigation document is in the manifest but not in the spine. The spine lists the text
    // pages in reading order.
    std::string manifest = "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    std::string spine;
    for (size_t page = 0; page < pageFirstBlock.size(); ++page) {
        // A page runs up to the first block of the next page; the last page runs to the end.
        const size_t last = page + 1 < pageFirstBlock.size() ? pageFirstBlock[page + 1] : writer.blockCount();
        const std::string id = "text" + std::to_string(page + 1);
        entries.push_back({"OEBPS/" + pageName(page), pageHead(title, language, true) +
                                                          writer.blocks(pageFirstBlock[page], last) + kPageFoot});
        manifest += "<item id=\"" + id + "\" href=\"" + pageName(page) + "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
    }
    // Without bookmarks the contents get one entry, the title leading to the first page, since the
    // navigation list cannot be empty.
    std::string contents = book.bookmarks.empty()
                               ? "<ol>\n<li><a href=\"" + pageName(0) + "\">" + escapedUtf8(title) + "</a></li>\n</ol>\n"
                               : contentsList(book, writer, hrefOf);
    entries.push_back({"OEBPS/nav.xhtml", pageHead(title, language, true) +
                                              "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + escapedUtf8(title) +
                                              "</h1>\n" + contents + "</nav>\n" + kPageFoot});
    // The package document gives the book's identifier, title, language and modified time, then
    // the manifest and the spine. The language was checked as a tag at the top, so it goes in
    // unescaped.
    entries.push_back({"OEBPS/content.opf",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\">\n"
                       "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                       "<dc:identifier id=\"book-id\">" + bookIdentifier(book, title) + "</dc:identifier>\n"
                       "<dc:title>" + escapedUtf8(title) + "</dc:title>\n"
                       "<dc:language>" + language + "</dc:language>\n"
                       "<meta property=\"dcterms:modified\">" + escapedUtf8(modifiedOf(options)) + "</meta>\n"
                       "</metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n"});
    if (report) {
        report->replacedChars = writer.replaced();
        report->replacedTitleChars = replacedTitleChars;
    }
    return buildZip(entries);
}

pdb::Status exportDocuments(const std::vector<pdb::Document>& parts, const std::string& path, ExportFormat format,
                            ExportOptions options, ExportReport* report) {
    if (std::optional<pdb::Error> problem = exportOptionsProblem(options))
        return pdb::Error{problem->number, problem->description, path};
    ExportReport done;
    // `done` gathers the left-out links here and the replaced counts during the build. It reaches
    // `report` only after the write succeeds.
    const Book book = joinDocuments(parts, &done.leftOutLinks);
    size_t notCounted = 0;
    // The count is thrown away; all that matters is whether the title would be blank. If so, the
    // first document's name, turned from Windows-1252 into UTF-8, serves as the title. With no
    // parts, titleOf falls back to the book's empty title and then to "Untitled".
    if (mendedTitle(options.title, notCounted).empty() && !parts.empty())
        options.title = pdb::ansi::toUtf8(parts.front().name);
    pdb::Bytes bytes;
    if (format == ExportFormat::Epub) {
        pdb::Result<pdb::Bytes> epub = buildEpub(book, options, &done);
        // A build failure is also given the path.
        if (!epub) return pdb::Error{epub.error().number, epub.error().description, path};
        bytes = std::move(*epub);
    } else {
        const std::string html = buildHtml(book, options, &done);
        bytes.assign(html.begin(), html.end());
    }
    const pdb::Status written = pdb::replaceFile(path, std::move(bytes));
    // On any failure `report` is left as it was.
    if (written && report) *report = done;
    return written;
}

}  // namespace convert
