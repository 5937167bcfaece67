// The XML files of an EPUB package (container, package document, NCX): elements found by
// namespace and local name whatever their prefix, and files that are not well-formed or
// that reach for entities refused with a sentence.

#include <gtest/gtest.h>

#include "convert/epub_reader.h"
#include "convert/xml_tree.h"
#include "convert/zip_archive.h"

namespace {

using convert::Book;

// Prepended to each XML file built here; the page kPage goes into the archive without it.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Its rootfile names OPS/package.opf, which is the path readBook stores the package under, so the
// container resolves to a package the book holds.
const std::string kContainer =
    kDeclaration +
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
    "<rootfile full-path=\"OPS/package.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";

// A package of one page with the NCX "toc.ncx", in the OPF namespace by default.
const std::string kPackage =
    kDeclaration +
    "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">"
    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">x</dc:identifier>"
    "<dc:title>Small  Book</dc:title><dc:language>en</dc:language></metadata>"
    "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
    "<item id=\"p\" href=\"p.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
    "<spine toc=\"ncx\"><itemref idref=\"p\"/></spine></package>";

// The label's text has a nested span, and the tests expect the caption "The Second Part", so the
// words of child elements join the label. Its target "p.xhtml#second" points at the page's second
// paragraph.
const std::string kNcx =
    kDeclaration +
    "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head/><docTitle><text>T</text></docTitle>"
    "<navMap><navPoint id=\"n1\" playOrder=\"1\"><navLabel><text>The <span>Second</span> Part</text></navLabel>"
    "<content src=\"p.xhtml#second\"/></navPoint></navMap></ncx>";

// It reads as "First part.\n\nSecond part.": 11 characters, then two line feeds, so the paragraph
// with id "second" starts at offset 13.
const std::string kPage =
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>First part.</p><p id=\"second\">Second part.</p>"
    "</body></html>";

// Only the first occurrence of `from` is replaced. If `from` is absent, the test fails and the
// text comes back unchanged, so an edit that misses cannot pass unnoticed as the original file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every case reads the same archive layout, and only the three XML files vary. "mimetype" is the
// first entry. Errors are checked to name "small.epub" as their source.
pdb::Result<Book> readBook(const std::string& container, const std::string& opf, const std::string& ncx) {
    const pdb::Result<pdb::Bytes> zip =
        convert::buildZip({{"mimetype", "application/epub+zip", false},
                           {"META-INF/container.xml", container},
                           {"OPS/package.opf", opf},
                           {"OPS/toc.ncx", ncx},
                           {"OPS/p.xhtml", kPage}});
    EXPECT_TRUE(zip);
    return convert::readEpub(*zip, "small.epub");
}

TEST(PackageXml, ElementsAreFoundByNamespaceWhateverTheirPrefix) {
    // Every case must read as the same book, so a prefix, a DOCTYPE or a missing namespace changes
    // nothing that is read.
    const struct {
        const char* why;
        std::string container, opf, ncx;
    } cases[] = {
        {"default namespaces", kContainer, kPackage, kNcx},
        {"a prefix on some elements",
         kContainer,
         replaced(replaced(kPackage, "<itemref idref=\"p\"/>", "<o:itemref xmlns:o=\"http://www.idpf.org/2007/opf\" idref=\"p\"/>"),
                  "<item id=\"p\"", "<opf:item xmlns:opf=\"http://www.idpf.org/2007/opf\" id=\"p\""),
         kDeclaration +
             "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" xmlns:n=\"http://www.daisy.org/z3986/2005/ncx/\" "
             "version=\"2005-1\"><navMap><n:navPoint id=\"n1\"><navLabel><n:text>The <span>Second</span> Part"
             "</n:text></navLabel><n:content src=\"p.xhtml#second\"/></n:navPoint></navMap></ncx>"},
        // An NCX names its DTD, which is not fetched.
        {"an NCX with a DOCTYPE",
         kContainer,
         kPackage,
         replaced(kNcx, "<ncx ",
                  "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                  "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n<ncx ")},
        // As some older tools write them: not valid, but plain about what they are.
        {"files that declare no namespace",
         replaced(kContainer, " xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"", ""),
         replaced(kPackage, " xmlns=\"http://www.idpf.org/2007/opf\"", ""),
         replaced(kNcx, " xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const pdb::Result<Book> book = readBook(c.container, c.opf, c.ncx);
        ASSERT_TRUE(book) << book.error().description;
        // The title's two blanks in "Small  Book" collapse to one.
        EXPECT_EQ(book->title, "Small Book");
        EXPECT_EQ(book->text, "First part.\n\nSecond part.");
        // The bookmark lands at 13, the start of "Second part.", by way of the NCX's "#second"
        // fragment.
        EXPECT_EQ(book->bookmarks, (std::vector<pdb::Bookmark>{{"The Second Part", 13}}));
    }
}

// The package element here sits in another namespace, so none of its elements count as the
// package's. The spine is then empty, and that is the error reported.
TEST(PackageXml, ElementsOfAnotherNamespaceAreNotThePackages) {
    // Named like the package's elements, in a namespace of their own: no spine.
    const std::string other = replaced(kPackage, "<package xmlns=\"http://www.idpf.org/2007/opf\"",
                                       "<package xmlns=\"http://example.org/not-a-package\"");
    const pdb::Result<Book> book = readBook(kContainer, other, kNcx);
    ASSERT_FALSE(book);
    EXPECT_EQ(book.error().description, "The book's package lists no pages in its spine.");

    // The rootfile here sits in a namespace of its own, so the container names no package, even
    // though OPS/package.opf is in the archive.
    const std::string stray =
        replaced(kContainer, "<rootfile ", "<rootfile xmlns=\"http://example.org/elsewhere\" ");
    const pdb::Result<Book> noPackage = readBook(stray, kPackage, kNcx);
    ASSERT_FALSE(noPackage);
    EXPECT_EQ(noPackage.error().description, "The book's META-INF/container.xml names no package file that the book holds.");
}

TEST(PackageXml, MalformedOrEntityDeclaringFilesAreRefusedWithASentence) {
    // The loop runs kMaxXmlDepth + 1 times, and the navPoints sit below ncx and navMap as well, so
    // the NCX is nested past the limit.
    std::string deep;
    for (size_t i = 0; i <= convert::kMaxXmlDepth; ++i) deep += "<navPoint>";
    // Entity b expands to eight copies of a. The file is refused because it declares entities,
    // before any of them would grow.
    const std::string laughs = "<!DOCTYPE package [<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n";
    // An external entity gets the same refusal as an internal one, so any entity declaration is
    // enough to refuse the file.
    const std::string outside = "<!DOCTYPE package [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n";
    const struct {
        const char* why;
        std::string container, opf, ncx;
        std::string says;
    } cases[] = {
        {"a container cut short", kContainer.substr(0, kContainer.size() - 12), kPackage, kNcx,
         "The book's META-INF/container.xml is not well-formed XML: no element found (line 2, column"},
        {"a package with a mismatched tag", kContainer, replaced(kPackage, "</metadata>", "</metadta>"), kNcx,
         "The book's OPS/package.opf is not well-formed XML: mismatched tag (line 2, column"},
        {"an NCX that is HTML", kContainer, kPackage, "<ncx><br></ncx>",
         "The book's OPS/toc.ncx is not well-formed XML: mismatched tag (line 1, column 12)."},
        {"an empty package", kContainer, "", kNcx, "The book's OPS/package.opf is not well-formed XML: no element found"},
        {"entities that grow", kContainer, replaced(kPackage, "<package ", laughs + "<package "), kNcx,
         "The book's OPS/package.opf declares entities, which are not read."},
        {"an entity outside the book", kContainer,
         replaced(replaced(kPackage, "<package ", outside + "<package "), "Small  Book", "&secret;"), kNcx,
         "The book's OPS/package.opf declares entities, which are not read."},
        {"an NCX nested too deep", kContainer, kPackage, replaced(kNcx, "<navMap>", "<navMap>" + deep),
         "The book's OPS/toc.ncx nests its elements more than 256 deep."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const pdb::Result<Book> book = readBook(c.container, c.opf, c.ncx);
        ASSERT_FALSE(book);
        EXPECT_EQ(book.error().number, pdb::errUnreadableBook);
        EXPECT_EQ(book.error().source, "small.epub");
        EXPECT_EQ(book.error().description.rfind(c.says, 0), 0u) << book.error().description;
    }
}

}  // namespace
