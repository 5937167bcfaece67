#pragma once
// A book read from another format: one Windows-1252 text with its bookmarks and its
// internal links, and how it becomes one document or a series of documents.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/error.h"
#include "core/splitter.h"

namespace convert {

// Told as a piece of work goes on: `done` of `all`, never fewer than told before.
// Answers false to stop the work there.
using Progress = std::function<bool(size_t done, size_t all)>;

// A link inside the book: the linked bytes [offset, offset + length) and the position
// in the same text that they lead to.
struct BookLink {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t target = 0;
};

inline bool operator==(const BookLink& a, const BookLink& b) {
    return a.offset == b.offset && a.length == b.length && a.target == b.target;
}

struct Book {
    std::string title;                      // UTF-8, from the book's metadata; may be empty
    std::string text;                       // Windows-1252
    std::vector<pdb::Bookmark> bookmarks;   // positions in `text`, in reading order
    std::vector<BookLink> links;            // by offset, none overlapping
    // Characters that Windows-1252 cannot hold and ill-formed UTF-8, each written as one
    // '?' (as pdb::toWindows1252 counts them).
    size_t replaced = 0;
};

// Sorts `links` by offset (stably) and leaves out each link that overlaps the one kept
// before it; returns those left out.
std::vector<BookLink> keepLinksApart(std::vector<BookLink>& links);

// The book as one document named `name` (ANSI); its links lead into itself.
pdb::Document asDocument(const Book& book, const std::string& name);

// The book cut as pdb::splitTextFile() cuts a text of the same bytes (the same size
// rules, pdb::seriesPartLengths), the n-th part named pdb::seriesName(baseName, n). Each
// part keeps the bookmarks that lie in it; a link that runs over a cut becomes one link
// in each part, and a link leads to the part that holds its target. An empty book gives
// one empty part. `progress`, when given, is told how many bytes of the text are cut so
// far; stopped, it answers no part.
std::vector<pdb::Document> asSeries(const Book& book, const std::string& baseName, int32_t maxSize,
                                    const Progress& progress = {});

// Writes `parts` to `directory` as pdb::seriesFileName(baseName, n), all or none (as
// pdb::replaceFiles() writes); returns the paths written, in order. A base name that
// pdb::baseNameProblem() refuses fails with errBadFileName before anything is written.
// `progress`, when given, is told after each part's file is made and after each is
// written: `done` of twice the parts. Stopped while the files are made, or refused by
// `approve` once they are, nothing is written and no path returned; stopped while they
// are written, the files written so far are put in place, each whole, no other is
// written, and the paths of those kept are returned.
pdb::Result<std::vector<std::string>> writeSeries(const std::vector<pdb::Document>& parts,
                                                  const std::string& directory, const std::string& baseName,
                                                  const Progress& progress = {},
                                                  const pdb::SeriesApproval& approve = {});

// A link of a document that a book joined from documents leaves out, and why.
struct LeftOutLink {
    enum class Reason {
        TargetNotJoined,    // its target document is none of those joined
        TargetPastEnd,      // its target position lies past the end of its target's text
        OutsideItsText,     // it is empty or runs past the end of its own document's text
        Overlapping,        // it overlaps a link before it, which is kept
    };
    std::string document;   // the name of the document that holds it (Windows-1252)
    pdb::Link link;         // as that document holds it
    std::string text;       // its text, as much of it as the document holds (Windows-1252)
    Reason reason = Reason::TargetNotJoined;
};

// The documents of a series (or one document) joined into one book, in the order given:
// the texts end to end, bookmarks and links moved to their place in the whole. A link that
// the book cannot hold (LeftOutLink::Reason) is left out and, when `leftOut` is given,
// listed there in the order of the documents.
Book joinDocuments(const std::vector<pdb::Document>& parts, std::vector<LeftOutLink>* leftOut = nullptr);

}  // namespace convert
