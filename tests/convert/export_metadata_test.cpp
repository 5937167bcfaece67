// The title and language of an export: language tags checked against the grammar written
// as one regular expression, titles mended and languages refused or defaulted as the
// export's contract says, the written package checked as epubcheck checks metadata, and
// epubcheck itself on the mended books where it is installed.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "convert/book_export.h"
#include "convert/book_import.h"
#include "convert/language_tag.h"
#include "convert/xml_tree.h"
#include "convert/zip_archive.h"
#include "core/ansi.h"
#include "convert_test_support.h"
#include "peer_programs.h"

namespace {

// Besides ordinary tags, rows cover the irregular tags the grammar names one by one (i-klingon,
// en-GB-oed), private-use tags, and near misses: empty subtags, a lone singleton, an over-long
// subtag, a trailing newline and a byte that is not ASCII.
TEST(LanguageTag, WellFormedTagsAndOthers) {
    const struct {
        const char* tag;
        bool wellFormed;
    } cases[] = {
        {"en", true}, {"EN", true}, {"fr-CA", true}, {"zh-Hant-TW", true}, {"sr-Latn-RS", true},
        {"de-CH-1996", true}, {"es-419", true}, {"zh-min-nan", true}, {"sl-rozaj-biske", true},
        {"en-a-bbb-x-ccc", true}, {"x-klingon", true}, {"i-klingon", true}, {"en-GB-oed", true},
        {"haw", true}, {"abcdefgh", true},
        {"", false}, {"en_US", false}, {"english!", false}, {"e", false}, {"en-", false}, {"-en", false},
        {"en--US", false}, {"abcdefghi", false}, {"en-US-x", false}, {"en-a", false}, {"en-a-b", false},
        {"x", false}, {"1en", false}, {"en-123456789", false}, {"en-GB-oed-x", false}, {"i-unknown", false},
        {"en US", false}, {"\xFF", false}, {"en\n", false}, {"zh-abc-def-ghi-jkl", false},
    };
    for (const auto& c : cases) EXPECT_EQ(convert::isLanguageTag(c.tag), c.wellFormed) << "\"" << c.tag << "\"";
}

// The grammar of language tags as one regular expression, matched on random tags made of
// subtags of every kind and length.
TEST(LanguageTag, AgreesWithTheGrammarOnRandomTags) {
    // The three alternatives are the fixed list of irregular tags, a language subtag with optional
    // extlangs, script, region, variants, extensions and private use, and a tag that is private
    // use alone. icase lets the letter ranges accept either case.
    const std::regex grammar(
        "(en-GB-oed|i-ami|i-bnn|i-default|i-enochian|i-hak|i-klingon|i-lux|i-mingo|i-navajo|i-pwn|i-tao|i-tay|"
        "i-tsu|sgn-BE-FR|sgn-BE-NL|sgn-CH-DE)"
        "|([A-Za-z]{2,3}(-[A-Za-z]{3}){0,3}|[A-Za-z]{4,8})(-[A-Za-z]{4})?(-([A-Za-z]{2}|[0-9]{3}))?"
        "(-([A-Za-z0-9]{5,8}|[0-9][A-Za-z0-9]{3}))*(-[0-9A-WY-Za-wy-z](-[A-Za-z0-9]{2,8})+)*"
        "(-[xX](-[A-Za-z0-9]{1,8})+)?"
        "|[xX](-[A-Za-z0-9]{1,8})+",
        std::regex::icase);
    // The pieces mix subtags valid in each position with invalid ones (nine letters, empty,
    // underscore), so joined tags land on both sides of the grammar.
    const std::string pieces[] = {"en", "Latn", "419", "1996", "rozaj", "x", "a", "abc", "i", "klingon", "q1",
                                  "abcdefghi", "9", "", "_", "GB", "oed", "2b3c"};
    // A fixed seed makes the 20,000 tags the same on every run, so a failing tag can be found
    // again.
    std::mt19937 random(7);
    int wellFormed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string tag;
        // Each tag joins 1 to 6 pieces with '-'. An empty piece yields a leading, trailing or
        // doubled '-'.
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i) tag += (i ? "-" : "") + pieces[random() % std::size(pieces)];
        const bool expected = std::regex_match(tag, grammar);
        wellFormed += expected;
        ASSERT_EQ(convert::isLanguageTag(tag), expected) << "\"" << tag << "\"";
    }
    EXPECT_GT(wellFormed, 1000);   // the generator reaches both answers
}

// The entries of an EPUB.
struct Package {
    std::string opf;
    std::vector<std::string> pages;     // the XHTML files, the navigation document among them
};

// Reads the package document and both pages by the fixed paths named here. The navigation page
// comes first in pages.
Package packageOf(const pdb::Bytes& epub) {
    Package package;
    pdb::Result<convert::ZipReader> zip = convert::ZipReader::open(epub, "export.epub", {});
    EXPECT_TRUE(zip);
    package.opf = *zip->read("OEBPS/content.opf");
    for (const char* name : {"OEBPS/nav.xhtml", "OEBPS/text1.xhtml"}) package.pages.push_back(*zip->read(name));
    return package;
}

// The rules of epubcheck on metadata that a test can state without it: every file is
// well-formed XML (so valid UTF-8 of characters XML allows), the title is not empty, and
// the language in the package and on every page is the same well-formed tag.
void expectSoundMetadata(const Package& package, const std::string& title, const std::string& language) {
    // The package is parsed as XML first, so a title holding bytes that XML refuses fails here,
    // before any value is compared.
    const pdb::Result<convert::XmlElement> opf = convert::readXml(package.opf, "content.opf", "export.epub");
    ASSERT_TRUE(opf) << opf.error().description;
    std::vector<std::string> titles, languages;
    convert::forEachElement(*opf, [&](const convert::XmlElement& e) {
        if (e.is(convert::kDublinCoreNamespace, "title")) titles.push_back(convert::textOf(e));
        if (e.is(convert::kDublinCoreNamespace, "language")) languages.push_back(convert::textOf(e));
    });
    // Comparing whole vectors also requires exactly one dc:title and one dc:language.
    EXPECT_EQ(titles, std::vector<std::string>{title});
    EXPECT_EQ(languages, std::vector<std::string>{language});
    EXPECT_TRUE(convert::isLanguageTag(language));
    for (const std::string& page : package.pages) {
        const pdb::Result<convert::XmlElement> html = convert::readXml(page, "page.xhtml", "export.epub");
        ASSERT_TRUE(html) << html.error().description;
        // Each page must carry the tag twice: as a plain lang attribute and as a lang attribute in
        // a namespace, which the find_if picks out by its non-empty ns.
        EXPECT_EQ(html->attribute("lang"), language);
        const auto xmlLang =
            std::find_if(html->attributes.begin(), html->attributes.end(),
                         [](const convert::XmlAttribute& a) { return a.name == "lang" && !a.ns.empty(); });
        ASSERT_NE(xmlLang, html->attributes.end());
        EXPECT_EQ(xmlLang->value, language);
    }
}

// One row per export: the title and language given, what must be written for each, and the count
// the report must give.
struct MetadataCase {
    const char* what;
    std::string title;
    std::string language;
    std::string writtenTitle;       // empty: the export is refused
    std::string writtenLanguage;
    // In every row, this equals the number of kFffd in writtenTitle. For example, "Bad \xFF\xFE
    // title \xC3" gets three.
    size_t replacedTitleChars;
    bool epubcheck = false;         // also checked by epubcheck, where it is installed
};

const char* const kFffd = "\xEF\xBF\xBD";

// Built once and shared by the mending test and the epubcheck test, which checks only rows with
// epubcheck set.
const std::vector<MetadataCase>& metadataCases() {
    static const std::vector<MetadataCase> cases = {
        {"plain", "Caf\xC3\xA9 au lait", "fr-CA", "Caf\xC3\xA9 au lait", "fr-CA", 0},
        {"title with ill-formed UTF-8", "Bad \xFF\xFE title \xC3", "en",
         std::string("Bad ") + kFffd + kFffd + " title " + kFffd, "en", 3},
        {"title with an overlong form and a surrogate", "A\xC0\xAF" "B\xED\xA0\x80", "en",
         std::string("A") + kFffd + kFffd + "B" + kFffd + kFffd + kFffd, "en", 5},
        {"title with control characters", "One\x01Two\x7F\xC2\x85", "en",
         std::string("One") + kFffd + "Two" + kFffd + kFffd, "en", 3},
        {"title with noncharacters XML refuses", "Z\xEF\xBF\xBE\xEF\xBF\xBF", "en", std::string("Z") + kFffd + kFffd,
         "en", 2},
        {"title with line breaks and tabs", " Line\none\tand\r\ntwo ", "en", "Line one and two", "en", 0},
        {"blank title", " \t\n", "en", "First", "en", 0},
        {"empty language", "T", "", "T", "en", 0},
        {"each mending at once", "\xFF\x01\xEF\xBF\xBE\tX\n", "", std::string(kFffd) + kFffd + kFffd + " X", "en", 3,
         true},
        {"language with a script and a region", "T", "zh-Hant-TW", "T", "zh-Hant-TW", 0},
        {"private use language", "T", "x-klingon", "T", "x-klingon", 0, true},
        {"language with an underscore", "T", "en_US", "", "", 0},
        {"language that is a word", "T", "english!", "", "", 0},
        {"language in ill-formed UTF-8", "T", "\xFF", "", "", 0},
        {"blank language", "T", " ", "", "", 0},
    };
    return cases;
}

// The document is named "First". That name is the title written when the given title is blank, as
// in the "blank title" row.
std::vector<pdb::Document> firstDocument() {
    convert::Book book;
    book.text = "Some text.\n\nMore text.";
    return {convert::asDocument(book, "First")};
}

TEST(ExportMetadata, TitlesAreMendedAndLanguagesRefusedOrDefaulted) {
    TempFolder folder;
    for (const MetadataCase& c : metadataCases()) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.path("book.epub");
        // Removing the file first keeps a book left by the previous row from passing for this one,
        // and lets the refused rows check that no file appears.
        std::filesystem::remove(path);
        convert::ExportReport report;
        const pdb::Status done = convert::exportDocuments(firstDocument(), path, convert::ExportFormat::Epub,
                                                          {c.title, c.language}, &report);
        // A refused row must give errBadArgument with a sentence quoting the language and naming
        // the path as its source, must write no file, and buildEpub must refuse the same metadata
        // on its own.
        if (c.writtenTitle.empty()) {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error().number, pdb::errBadArgument);
            EXPECT_EQ(done.error().description,
                      "The language \"" + c.language + "\" is not a language tag such as en, fr-CA or pt-BR.");
            EXPECT_EQ(done.error().source, path);
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_FALSE(convert::buildEpub(convert::Book{}, {c.title, c.language}));
            continue;
        }
        ASSERT_TRUE(done) << done.error().description;
        EXPECT_EQ(report.replacedTitleChars, c.replacedTitleChars);
        const std::string bytes = readFile(path);
        // Reading the written bytes back checks the file itself, not what the export meant to
        // write.
        expectSoundMetadata(packageOf(pdb::Bytes(bytes.begin(), bytes.end())), c.writtenTitle, c.writtenLanguage);
        // Importing the book again shows that the mended title survives a round trip unchanged.
        const pdb::Result<convert::Book> back = convert::importBook(path, convert::BookFormat::Epub);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title, c.writtenTitle);
    }
}

// The path already holds a file, and a refused language must leave its bytes as they were, not an
// empty or partial book.
TEST(ExportMetadata, ARefusedLanguageLeavesTheFileThereAsItWas) {
    TempFolder folder;
    const std::string path = folder.path("kept.epub");
    std::ofstream(path) << "an older book";
    EXPECT_FALSE(convert::exportDocuments(firstDocument(), path, convert::ExportFormat::Epub, {"T", "en_US"}));
    EXPECT_EQ(readFile(path), "an older book");
}

// A valid tag is written as given, an empty one becomes en, and one that is no tag (en"x) drops
// the lang attribute entirely. In each case the single bad byte in "A\xFF" becomes one kFffd.
TEST(ExportMetadata, TheHtmlPageMendsItsTitleAndLeavesOutALanguageThatIsNoTag) {
    const struct {
        std::string language;
        std::string written;   // the <html> tag
    } cases[] = {{"de-CH-1996", "<html lang=\"de-CH-1996\">"}, {"", "<html lang=\"en\">"}, {"en\"x", "<html>"}};
    for (const auto& c : cases) {
        convert::ExportReport report;
        const std::string html = convert::buildHtml(convert::Book{}, {"A\xFF", c.language}, &report);
        EXPECT_NE(html.find(c.written), std::string::npos) << html;
        EXPECT_NE(html.find(std::string("<title>A") + kFffd + "</title>"), std::string::npos) << html;
        EXPECT_EQ(report.replacedTitleChars, 1u);
    }
}

// Only rows flagged with epubcheck are checked, each exported to its own numbered file. A zero
// exit status alone is not enough: the output must also report no errors or warnings.
TEST(Epubcheck, PassesMendedTitlesAndDefaultedLanguages) {
    if (!epubcheckInstalled()) GTEST_SKIP() << "epubcheck is not installed";
    TempFolder folder;
    int n = 0;
    for (const MetadataCase& c : metadataCases()) {
        if (!c.epubcheck) continue;
        SCOPED_TRACE(c.what);
        const std::string epub = folder.path("case" + std::to_string(++n) + ".epub");
        ASSERT_TRUE(
            convert::exportDocuments(firstDocument(), epub, convert::ExportFormat::Epub, {c.title, c.language}));
        std::string said;
        EXPECT_EQ(epubcheck(epub, folder.path("epubcheck.txt"), said), 0) << said;
        EXPECT_NE(said.find("No errors or warnings detected"), std::string::npos) << said;
    }
}

}  // namespace
