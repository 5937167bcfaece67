#include "convert/book.h"

#include <algorithm>
#include <filesystem>

#include "core/ansi.h"
#include "core/io/file_replace.h"
#include "core/splitter.h"

namespace convert {
namespace {

// The part that holds `position`: the last part whose start is at or before it.
size_t partAt(const std::vector<size_t>& starts, size_t position) {
    return size_t(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
}

}  // namespace

size_t keepLinksApart(std::vector<BookLink>& links) {
    std::stable_sort(links.begin(), links.end(), [](const BookLink& a, const BookLink& b) { return a.offset < b.offset; });
    std::vector<BookLink> kept;
    for (const BookLink& l : links)
        if (kept.empty() || l.offset >= kept.back().offset + kept.back().length) kept.push_back(l);
    const size_t dropped = links.size() - kept.size();
    links = std::move(kept);
    return dropped;
}

pdb::Document asDocument(const Book& book, const std::string& name) {
    pdb::Document doc;
    doc.name = name;
    doc.text = book.text;
    doc.bookmarks = book.bookmarks;
    for (const BookLink& l : book.links) doc.links.push_back({l.offset, l.length, l.target, name});
    return doc;
}

std::vector<pdb::Document> asSeries(const Book& book, const std::string& baseName, int32_t maxSize,
                                    const Progress& progress) {
    std::vector<size_t> lengths = pdb::seriesPartLengths(book.text, maxSize, progress);
    if (lengths.empty()) {
        if (!book.text.empty()) return {};  // stopped
        lengths.push_back(0);
    }
    std::vector<size_t> starts;
    std::vector<pdb::Document> parts;
    size_t start = 0;
    for (size_t n = 0; n < lengths.size(); ++n) {
        starts.push_back(start);
        pdb::Document part;
        part.name = pdb::seriesName(baseName, int(n));
        part.text = book.text.substr(start, lengths[n]);
        parts.push_back(std::move(part));
        start += lengths[n];
    }
    for (const pdb::Bookmark& b : book.bookmarks) {
        const size_t n = partAt(starts, size_t(b.position));
        parts[n].bookmarks.push_back({b.caption, int32_t(size_t(b.position) - starts[n])});
    }
    for (const BookLink& l : book.links) {
        const size_t t = partAt(starts, size_t(l.target));
        const pdb::Link target{0, 0, int32_t(size_t(l.target) - starts[t]), parts[t].name};
        size_t from = size_t(l.offset);
        const size_t end = from + size_t(l.length);
        while (from < end) {
            const size_t n = partAt(starts, from);
            const size_t partEnd = std::min(end, starts[n] + lengths[n]);
            pdb::Link piece = target;
            piece.offset = int32_t(from - starts[n]);
            piece.length = int32_t(partEnd - from);
            parts[n].links.push_back(piece);
            from = partEnd;
        }
    }
    return parts;
}

pdb::Result<std::vector<std::string>> writeSeries(const std::vector<pdb::Document>& parts,
                                                  const std::string& directory, const std::string& baseName,
                                                  const Progress& progress, const pdb::SeriesApproval& approve) {
    if (const std::string problem = pdb::baseNameProblem(baseName); !problem.empty())
        return pdb::Error{pdb::errBadFileName, problem, baseName};
    const size_t steps = 2 * parts.size();
    std::vector<pdb::FileWrite> files;
    for (size_t n = 0; n < parts.size(); ++n) {
        pdb::Result<pdb::Bytes> bytes = pdb::buildDocumentFile(parts[n]);
        if (!bytes) return bytes.error();
        // The names are Windows-1252; the file name is written in UTF-8.
        const std::string name = pdb::ansi::toUtf8(pdb::seriesFileName(baseName, int(n)));
        files.push_back({(std::filesystem::path(directory) / name).string(), std::move(*bytes)});
        if (progress && !progress(n + 1, steps)) return std::vector<std::string>();
    }
    if (!pdb::seriesApproved(files, approve)) return std::vector<std::string>();
    size_t kept = files.size();
    const pdb::Status written = pdb::replaceFiles(files, [&](size_t ready) {
        if (!progress || progress(parts.size() + ready, steps)) return true;
        kept = ready;
        return false;
    });
    if (!written) return written.error();
    std::vector<std::string> paths;
    for (size_t n = 0; n < kept; ++n) paths.push_back(files[n].path);
    return paths;
}

Book joinDocuments(const std::vector<pdb::Document>& parts, size_t* droppedLinks) {
    Book book;
    std::vector<size_t> starts;
    for (const pdb::Document& part : parts) {
        starts.push_back(book.text.size());
        book.text += part.text;
    }
    size_t dropped = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        for (const pdb::Bookmark& b : parts[n].bookmarks)
            book.bookmarks.push_back({b.caption, int32_t(starts[n] + size_t(b.position))});
        for (const pdb::Link& l : parts[n].links) {
            const auto target = std::find_if(parts.begin(), parts.end(),
                                             [&](const pdb::Document& d) { return d.name == l.targetDocument; });
            const bool inside = size_t(l.offset) + size_t(l.length) <= parts[n].text.size() && l.length > 0;
            if (target == parts.end() || !inside || size_t(l.targetPosition) > target->text.size()) {
                ++dropped;
                continue;
            }
            const size_t t = size_t(target - parts.begin());
            book.links.push_back({int32_t(starts[n] + size_t(l.offset)), l.length,
                                  int32_t(starts[t] + size_t(l.targetPosition))});
        }
    }
    dropped += keepLinksApart(book.links);
    if (droppedLinks) *droppedLinks = dropped;
    return book;
}

}  // namespace convert
