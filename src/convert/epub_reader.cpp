/*
 * Reads an EPUB held in memory. The zip's container file points to the package file, whose
 * manifest and spine are gathered into a Package. Each HTML page of the spine is then decoded to
 * UTF-8, parsed and fed in reading order to one BookBuilder. After the pages, the table of
 * contents (from the navigation document, or else the NCX) is handed to the same builder. finish()
 * is called once at the end, and turns the collected ids, links, headings and entries into
 * positions in the text.
 */
#include "convert/epub_reader.h"

#include <map>

#include "convert/href.h"
#include "convert/html_text.h"
#include "convert/html_tree.h"
#include "convert/xml_tree.h"
#include "convert/zip_archive.h"

namespace convert {
namespace {

// One manifest item: its path, resolved from the package file's folder, and its raw media-type and
// space-separated properties attributes.
struct ManifestItem {
    std::string path;
    std::string mediaType;
    std::string properties;
};

// The spine may repeat ids or name ids that the manifest lacks; readEpub checks each as it reads.
// ncxId is the spine's toc attribute.
struct Package {
    std::string title;
    std::map<std::string, ManifestItem> manifest;   // by id
    std::vector<std::string> spine;                 // ids
    std::string ncxId;
};

// An item without a media-type counts as a page, so it is read rather than passed over.
bool isPage(const std::string& mediaType) {
    return mediaType == "application/xhtml+xml" || mediaType == "text/html" || mediaType.empty();
}

// Compares whole space-separated words: "nav scripted" holds "nav", while "navigation" does not.
bool hasProperty(const std::string& properties, const std::string& word) {
    size_t start = 0;
    while (start < properties.size()) {
        size_t end = properties.find(' ', start);
        if (end == std::string::npos) end = properties.size();
        if (properties.compare(start, end - start, word) == 0 && end - start == word.size()) return true;
        start = end + 1;
    }
    return false;
}

pdb::Result<Package> readPackage(const std::string& opf, const std::string& opfPath, const std::string& source) {
    pdb::Result<XmlElement> root = readXml(opf, opfPath, source);
    if (!root) return root.error();
    Package p;
    // Every element of the tree is visited, at any depth. Only the first Dublin Core title is
    // kept. A manifest item with no id, or with an href that resolveHref refuses, is dropped; for
    // a duplicate id, emplace keeps the first item.
    forEachElement(*root, [&](const XmlElement& e) {
        if (e.is(kDublinCoreNamespace, "title") && p.title.empty()) {
            p.title = textOf(e);
        } else if (e.is(kOpfNamespace, "item")) {
            // The href is resolved from the package's folder: "Text/ch1.xhtml" in
            // "OEBPS/content.opf" becomes "OEBPS/Text/ch1.xhtml", the path inside the zip.
            const std::optional<HrefTarget> target = resolveHref(opfPath, e.attribute("href"));
            const std::string id = e.attribute("id");
            if (target && !id.empty())
                p.manifest.emplace(id, ManifestItem{target->path, e.attribute("media-type"), e.attribute("properties")});
        } else if (e.is(kOpfNamespace, "itemref")) {
            // An itemref without idref is kept as an empty id; readEpub then fails on it, since
            // the manifest holds no empty id.
            p.spine.push_back(e.attribute("idref"));
        } else if (e.is(kOpfNamespace, "spine")) {
            p.ncxId = e.attribute("toc");
        }
    });
    return p;
}

// The entries of an NCX: each navPoint's label and the place its content names, in
// document order (a navPoint before the ones nested in it).
std::vector<NavEntry> ncxEntries(const XmlElement& root) {
    // Nested navPoints are reached by the walk itself; here only a point's direct navLabel and
    // content children are read. Only the first text and the first src count. A point without src
    // is left out, while one without a label is kept with an empty caption.
    std::vector<NavEntry> entries;
    forEachElement(root, [&](const XmlElement& point) {
        if (!point.is(kNcxNamespace, "navPoint")) return;
        std::string caption, src;
        for (const XmlElement& part : point.children) {
            if (part.is(kNcxNamespace, "navLabel")) {
                for (const XmlElement& text : part.children)
                    if (text.is(kNcxNamespace, "text") && caption.empty()) caption = textOf(text);
            } else if (part.is(kNcxNamespace, "content") && src.empty()) {
                src = part.attribute("src");
            }
        }
        if (!src.empty()) entries.push_back({caption, src});
    });
    return entries;
}

using TableOfContents = std::pair<std::string, std::vector<NavEntry>>;

// The entries of the book's table of contents and the file they are read in, from the
// navigation document or else the NCX; none when the book has neither or they cannot be
// read. An NCX that is no well-formed XML fails the book, as its package would.
pdb::Result<TableOfContents> tableOfContents(ZipReader& zip, const Package& package, const std::string& source) {
    // Items marked "nav" are tried in id order. A nav document that cannot be read, decoded or
    // parsed ends this search and falls through to the NCX rather than failing the book.
    for (const auto& [id, item] : package.manifest) {
        if (!hasProperty(item.properties, "nav")) continue;
        pdb::Result<std::string> bytes = zip.read(item.path);
        if (!bytes) break;
        const pdb::Result<std::string> utf8 = pageAsUtf8(std::move(*bytes), item.path, source);
        if (!utf8) break;
        const pdb::Result<HtmlTree> tree = HtmlTree::parse(*utf8, item.path, source);
        if (!tree) break;
        std::vector<NavEntry> entries;
        forEachElement(tree->root(), [&](const HtmlNode* n) {
            // Only the first table-of-contents nav in the document is taken.
            if (entries.empty() && isTocNav(n)) entries = navEntries(n);
        });
        // A nav document that yields no entries lets the next "nav" item be tried.
        if (!entries.empty()) return TableOfContents{item.path, entries};
    }
    for (const auto& [id, item] : package.manifest) {
        // An item counts as the NCX by the spine's toc id or by the NCX media type. One that
        // cannot be read is skipped, but malformed XML fails the book.
        if (id != package.ncxId && item.mediaType != "application/x-dtbncx+xml") continue;
        pdb::Result<std::string> bytes = zip.read(item.path);
        if (!bytes) continue;
        pdb::Result<XmlElement> root = readXml(*bytes, item.path, source);
        if (!root) return root.error();
        // The NCX path is returned with its entries because their hrefs are relative to it.
        return TableOfContents{item.path, ncxEntries(*root)};
    }
    // An empty result adds no navigation, so finish() makes bookmarks from the headings alone.
    return TableOfContents{};
}

}  // namespace

pdb::Result<Book> readEpub(const pdb::Bytes& bytes, const std::string& source, const ImportLimits& limits,
                           const Progress& progress) {
    pdb::Result<ZipReader> zip = ZipReader::open(bytes, source, limits);
    if (!zip) return zip.error();
    // The container's place in the archive is fixed by the EPUB format.
    const std::string containerPath = "META-INF/container.xml";
    if (!zip->has(containerPath))
        return unreadableBook(source, "The file is a zip archive but no EPUB book: it has no " + containerPath + ".");
    pdb::Result<std::string> container = zip->read(containerPath);
    if (!container) return container.error();
    pdb::Result<XmlElement> containerRoot = readXml(*container, containerPath, source);
    if (!containerRoot) return containerRoot.error();
    std::string opfPath;
    forEachElement(*containerRoot, [&](const XmlElement& e) {
        // Only the first rootfile counts. A full-path that climbs above the root normalises to
        // nothing, becomes empty, and fails the check below.
        if (opfPath.empty() && e.is(kContainerNamespace, "rootfile"))
            opfPath = normalisePath(e.attribute("full-path")).value_or("");
    });
    if (opfPath.empty() || !zip->has(opfPath))
        return unreadableBook(source, "The book's " + containerPath + " names no package file that the book holds" +
                                          (opfPath.empty() ? std::string(".") : " (\"" + opfPath + "\")."));
    pdb::Result<std::string> opf = zip->read(opfPath);
    if (!opf) return opf.error();
    const pdb::Result<Package> read = readPackage(*opf, opfPath, source);
    if (!read) return read.error();
    const Package& package = *read;
    if (package.spine.empty()) return unreadableBook(source, "The book's package lists no pages in its spine.");

    Book book;
    book.title = package.title;
    BookBuilder builder(book);
    // Progress is told before each entry after the first, and again once all are read: with 3
    // entries it hears 1/3, 2/3, then 3/3. When stopped, the book returns unfinished.
    for (size_t done = 0; done < package.spine.size(); ++done) {
        if (done > 0 && progress && !progress(done, package.spine.size())) return book;
        const std::string& id = package.spine[done];
        const auto item = package.manifest.find(id);
        if (item == package.manifest.end())
            return unreadableBook(source, "The book's spine names the page \"" + id + "\", which its package does not list.");
        // A spine item that is no page, such as an image, is skipped; a page missing from the
        // archive fails the book.
        if (!isPage(item->second.mediaType)) continue;
        if (!zip->has(item->second.path))
            return unreadableBook(source, "The book lacks the page \"" + item->second.path + "\" that its spine names.");
        pdb::Result<std::string> page = zip->read(item->second.path);
        if (!page) return page.error();
        const pdb::Result<std::string> utf8 = pageAsUtf8(std::move(*page), item->second.path, source);
        if (!utf8) return utf8.error();
        const pdb::Result<HtmlTree> tree = HtmlTree::parse(*utf8, item->second.path, source);
        if (!tree) return tree.error();
        // The default PageRules apply here. A page listed twice is added again, but markId keeps
        // each id's first position, so links land in the first copy.
        builder.addPage(item->second.path, tree->root(), {});
    }
    // Navigation is added after every page because finish() resolves its targets against the ids
    // that the pages marked.
    const pdb::Result<TableOfContents> contents = tableOfContents(*zip, package, source);
    if (!contents) return contents.error();
    builder.addNavigation(contents->first, contents->second);
    builder.finish();
    if (progress) progress(package.spine.size(), package.spine.size());
    return book;
}

}  // namespace convert
