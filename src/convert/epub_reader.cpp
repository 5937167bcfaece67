#include "convert/epub_reader.h"

#include <map>

#include "convert/href.h"
#include "convert/html_text.h"
#include "convert/html_tree.h"
#include "convert/zip_archive.h"

namespace convert {
namespace {

struct ManifestItem {
    std::string path;
    std::string mediaType;
    std::string properties;
};

struct Package {
    std::string title;
    std::map<std::string, ManifestItem> manifest;   // by id
    std::vector<std::string> spine;                 // ids
    std::string ncxId;
};

std::string attributeOr(const HtmlNode* node, const char* name) {
    const char* value = attribute(node, name);
    return value ? value : "";
}

bool isPage(const std::string& mediaType) {
    return mediaType == "application/xhtml+xml" || mediaType == "text/html" || mediaType.empty();
}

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

Package readPackage(const std::string& opf, const std::string& opfPath) {
    Package p;
    const HtmlTree tree(opf);
    forEachElement(tree.root(), [&](const HtmlNode* n) {
        const std::string name = elementName(n);
        if (name == "dc:title" && p.title.empty()) {
            p.title = textOf(n);
        } else if (name == "item") {
            const std::optional<HrefTarget> target = resolveHref(opfPath, attributeOr(n, "href"));
            const std::string id = attributeOr(n, "id");
            if (target && !id.empty())
                p.manifest.emplace(id, ManifestItem{target->path, attributeOr(n, "media-type"),
                                                    attributeOr(n, "properties")});
        } else if (name == "itemref") {
            p.spine.push_back(attributeOr(n, "idref"));
        } else if (name == "spine") {
            p.ncxId = attributeOr(n, "toc");
        }
    });
    return p;
}

// The entries of an NCX: each navPoint's label and then its content. A parser of HTML
// leaves <content/> open, so the pairs are taken in document order, not by nesting.
std::vector<NavEntry> ncxEntries(const HtmlNode* root) {
    std::vector<NavEntry> entries;
    std::string caption;
    forEachElement(root, [&](const HtmlNode* n) {
        const std::string name = elementName(n);
        if (name == "text") caption = textOf(n);
        else if (name == "content" && attribute(n, "src")) entries.push_back({caption, attribute(n, "src")});
    });
    return entries;
}

// The entries of the book's table of contents and the file they are read in, from the
// navigation document or else the NCX; none when the book has neither or they cannot be read.
std::pair<std::string, std::vector<NavEntry>> tableOfContents(ZipReader& zip, const Package& package) {
    for (const auto& [id, item] : package.manifest) {
        if (!hasProperty(item.properties, "nav")) continue;
        pdb::Result<std::string> bytes = zip.read(item.path);
        if (!bytes) break;
        const std::string utf8 = pageAsUtf8(std::move(*bytes));
        if (nestingDepth(utf8) > kMaxNestingDepth) break;
        const HtmlTree tree(utf8);
        std::vector<NavEntry> entries;
        forEachElement(tree.root(), [&](const HtmlNode* n) {
            if (entries.empty() && isTocNav(n)) entries = navEntries(n);
        });
        if (!entries.empty()) return {item.path, entries};
    }
    for (const auto& [id, item] : package.manifest) {
        if (id != package.ncxId && item.mediaType != "application/x-dtbncx+xml") continue;
        pdb::Result<std::string> bytes = zip.read(item.path);
        if (!bytes) continue;
        const std::string utf8 = pageAsUtf8(std::move(*bytes));
        if (nestingDepth(utf8) > kMaxNestingDepth) continue;
        const HtmlTree tree(utf8);
        return {item.path, ncxEntries(tree.root())};
    }
    return {};
}

}  // namespace

pdb::Result<Book> readEpub(const pdb::Bytes& bytes, const std::string& source, const ImportLimits& limits,
                           const Progress& progress) {
    pdb::Result<ZipReader> zip = ZipReader::open(bytes, source, limits);
    if (!zip) return zip.error();
    const std::string containerPath = "META-INF/container.xml";
    if (!zip->has(containerPath))
        return unreadableBook(source, "The file is a zip archive but no EPUB book: it has no " + containerPath + ".");
    pdb::Result<std::string> container = zip->read(containerPath);
    if (!container) return container.error();
    std::string opfPath;
    {
        const HtmlTree tree(*container);
        forEachElement(tree.root(), [&](const HtmlNode* n) {
            if (opfPath.empty() && elementName(n) == "rootfile")
                opfPath = normalisePath(attributeOr(n, "full-path")).value_or("");
        });
    }
    if (opfPath.empty() || !zip->has(opfPath))
        return unreadableBook(source, "The book's " + containerPath + " names no package file that the book holds" +
                                          (opfPath.empty() ? std::string(".") : " (\"" + opfPath + "\")."));
    pdb::Result<std::string> opf = zip->read(opfPath);
    if (!opf) return opf.error();
    const Package package = readPackage(*opf, opfPath);
    if (package.spine.empty()) return unreadableBook(source, "The book's package lists no pages in its spine.");

    Book book;
    book.title = package.title;
    BookBuilder builder(book);
    for (size_t done = 0; done < package.spine.size(); ++done) {
        if (done > 0 && progress && !progress(done, package.spine.size())) return book;
        const std::string& id = package.spine[done];
        const auto item = package.manifest.find(id);
        if (item == package.manifest.end())
            return unreadableBook(source, "The book's spine names the page \"" + id + "\", which its package does not list.");
        if (!isPage(item->second.mediaType)) continue;
        if (!zip->has(item->second.path))
            return unreadableBook(source, "The book lacks the page \"" + item->second.path + "\" that its spine names.");
        pdb::Result<std::string> page = zip->read(item->second.path);
        if (!page) return page.error();
        const std::string utf8 = pageAsUtf8(std::move(*page));
        if (std::optional<pdb::Error> problem = BookBuilder::pageProblem(utf8, item->second.path, source))
            return *problem;
        const HtmlTree tree(utf8);
        builder.addPage(item->second.path, tree.root(), {});
    }
    const auto [navPath, entries] = tableOfContents(*zip, package);
    builder.addNavigation(navPath, entries);
    builder.finish();
    if (progress) progress(package.spine.size(), package.spine.size());
    return book;
}

}  // namespace convert
