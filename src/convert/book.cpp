/*
 * Moves a Book's text, bookmarks and links between one flat text and a list of pdb::Documents.
 * asDocument and asSeries go from the book to documents: asSeries cuts with pdb::seriesPartLengths
 * and moves every position into the part that holds it. writeSeries then builds those parts and
 * writes them as files. joinDocuments goes back, joining the texts end to end and turning each
 * document-relative position into one in the whole. partAt maps a position to its part by the
 * parts' start offsets, and keepLinksApart keeps the book's links sorted and free of overlaps;
 * several of these functions rely on both.
 */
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
    // upper_bound finds the first start past `position`, and the start before it is the answer:
    // with starts {0, 100, 250}, position 100 gives 1 and position 99 gives 0. `starts` must be
    // sorted and non-empty, and its first start must be at or below `position`. Among equal starts
    // (empty parts) the last one wins.
    return size_t(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
}

}  // namespace

std::vector<BookLink> keepLinksApart(std::vector<BookLink>& links) {
    std::stable_sort(links.begin(), links.end(), [](const BookLink& a, const BookLink& b) { return a.offset < b.offset; });
    std::vector<BookLink> kept, apart;
    // A link is kept only when it starts at or after the end of the last kept link, not the last
    // one seen: from {0,5}, {3,4}, {5,2} the second goes apart and the third is kept, since 5 >= 0
    // + 5. The stable sort keeps the given order among links at one offset, so the first of them
    // wins.
    for (const BookLink& l : links)
        (kept.empty() || l.offset >= kept.back().offset + kept.back().length ? kept : apart).push_back(l);
    links = std::move(kept);
    return apart;
}

pdb::Document asDocument(const Book& book, const std::string& name) {
    pdb::Document doc;
    doc.name = name;
    doc.text = book.text;
    doc.bookmarks = book.bookmarks;
    // Every link leads back into this same document, so its target document is `name`.
    for (const BookLink& l : book.links) doc.links.push_back({l.offset, l.length, l.target, name});
    return doc;
}

std::vector<pdb::Document> asSeries(const Book& book, const std::string& baseName, int32_t maxSize,
                                    const Progress& progress) {
    std::vector<size_t> lengths = pdb::seriesPartLengths(book.text, maxSize, progress);
    // No lengths for a non-empty text means progress stopped the cutting. An empty text gets one
    // empty part, so the series is never empty.
    if (lengths.empty()) {
        if (!book.text.empty()) return {};  // stopped
        lengths.push_back(0);
    }
    std::vector<size_t> starts;
    std::vector<pdb::Document> parts;
    size_t start = 0;
    for (size_t n = 0; n < lengths.size(); ++n) {
        // starts[n] is where part n begins in the book's text: the sum of the lengths before it.
        starts.push_back(start);
        pdb::Document part;
        part.name = pdb::seriesName(baseName, int(n));
        part.text = book.text.substr(start, lengths[n]);
        parts.push_back(std::move(part));
        start += lengths[n];
    }
    for (const pdb::Bookmark& b : book.bookmarks) {
        // A bookmark exactly at a cut lands in the later part, at position 0.
        const size_t n = partAt(starts, size_t(b.position));
        parts[n].bookmarks.push_back({b.caption, int32_t(size_t(b.position) - starts[n])});
    }
    for (const BookLink& l : book.links) {
        const size_t t = partAt(starts, size_t(l.target));
        // The target is found once, as the part that holds it and a position relative to that
        // part; every piece below shares it.
        const pdb::Link target{0, 0, int32_t(size_t(l.target) - starts[t]), parts[t].name};
        size_t from = size_t(l.offset);
        const size_t end = from + size_t(l.length);
        // Cuts the link at part ends. With parts of 100 bytes, offset 90 and length 20 give offset
        // 90, length 10 in part 0 and offset 0, length 10 in part 1. A link of length 0 gives no
        // piece.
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
    // Building the files is the first half of the steps and writing them the second. With 3 parts,
    // progress hears 1 to 3 of 6 while building, then 3 + ready of 6.
    const size_t steps = 2 * parts.size();
    std::vector<pdb::FileWrite> files;
    for (size_t n = 0; n < parts.size(); ++n) {
        // A part that cannot be built fails the whole call before any file is written.
        pdb::Result<pdb::Bytes> bytes = pdb::buildDocumentFile(parts[n]);
        if (!bytes) return bytes.error();
        // The names are Windows-1252; the file name is written in UTF-8.
        const std::string name = pdb::ansi::toUtf8(pdb::seriesFileName(baseName, int(n)));
        files.push_back({(std::filesystem::path(directory) / name).string(), std::move(*bytes)});
        // Stopping here, like refusal at approval, is no error: it succeeds with no paths.
        if (progress && !progress(n + 1, steps)) return std::vector<std::string>();
    }
    if (!pdb::seriesApproved(files, approve)) return std::vector<std::string>();
    size_t kept = files.size();
    const pdb::Status written = pdb::replaceFiles(files, [&](size_t ready) {
        if (!progress || progress(parts.size() + ready, steps)) return true;
        // Only the first `ready` files were put in place, so only their paths are returned. When
        // writing ends unstopped, `kept` stays at the count of all files.
        kept = ready;
        return false;
    });
    if (!written) return written.error();
    std::vector<std::string> paths;
    for (size_t n = 0; n < kept; ++n) paths.push_back(files[n].path);
    return paths;
}

Book joinDocuments(const std::vector<pdb::Document>& parts, std::vector<LeftOutLink>* leftOut) {
    Book book;
    std::vector<size_t> starts;
    for (const pdb::Document& part : parts) {
        starts.push_back(book.text.size());
        book.text += part.text;
    }
    std::vector<std::pair<size_t, LeftOutLink>> out;    // with the place of their document
    const auto leave = [&](size_t n, const pdb::Link& l, LeftOutLink::Reason reason) {
        const std::string& text = parts[n].text;
        // The offset is clamped into the text and a negative length is taken as 0. Even a link
        // that lies outside its text thus yields whatever part of it exists, possibly empty.
        const size_t from = std::min(size_t(std::max(l.offset, 0)), text.size());
        out.push_back({n, {parts[n].name, l, text.substr(from, size_t(std::max(l.length, 0))), reason}});
    };
    for (size_t n = 0; n < parts.size(); ++n) {
        for (const pdb::Bookmark& b : parts[n].bookmarks)
            book.bookmarks.push_back({b.caption, int32_t(starts[n] + size_t(b.position))});
        for (const pdb::Link& l : parts[n].links) {
            // The target is the first document whose name matches. The checks below run in order,
            // so a link with both an unknown target and a bad range is reported as
            // TargetNotJoined.
            const auto target = std::find_if(parts.begin(), parts.end(),
                                             [&](const pdb::Document& d) { return d.name == l.targetDocument; });
            const bool inside = size_t(l.offset) + size_t(l.length) <= parts[n].text.size() && l.length > 0;
            if (target == parts.end()) leave(n, l, LeftOutLink::Reason::TargetNotJoined);
            else if (!inside) leave(n, l, LeftOutLink::Reason::OutsideItsText);
            else if (size_t(l.targetPosition) > target->text.size()) leave(n, l, LeftOutLink::Reason::TargetPastEnd);
            else
                book.links.push_back({int32_t(starts[n] + size_t(l.offset)), l.length,
                                      int32_t(starts[size_t(target - parts.begin())] + size_t(l.targetPosition))});
        }
    }
    // The links of all documents are checked for overlap together, once they are moved into place.
    // Each link dropped is traced back to its document to be reported.
    for (const BookLink& apart : keepLinksApart(book.links)) {
        // A link the book held lies within its own document, which partAt finds again.
        const size_t n = partAt(starts, size_t(apart.offset));
        const int32_t offset = int32_t(size_t(apart.offset) - starts[n]);
        // The link is found by its relative offset and length, as the first such link in that
        // document.
        const auto link = std::find_if(parts[n].links.begin(), parts[n].links.end(),
                                       [&](const pdb::Link& l) { return l.offset == offset && l.length == apart.length; });
        leave(n, *link, LeftOutLink::Reason::Overlapping);
    }
    if (leftOut) {
        // Sorted by document, then by offset within it, so the list follows reading order whatever
        // the reason. The sort is stable, so equal offsets keep the order in which they were left
        // out.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && a.second.link.offset < b.second.link.offset);
        });
        leftOut->clear();
        for (auto& [n, link] : out) leftOut->push_back(std::move(link));
    }
    return book;
}

}  // namespace convert
