#pragma once
// The text of a book from its parsed pages, as a reader sees it: plain paragraphs in
// reading order, headings and tables of contents as bookmarks, internal links.
//
// Block elements end their line and paragraphs are one blank line apart (no blank line
// is made at the start of the book, and the line feeds already there count towards it);
// list items, table rows and <br> break lines; blanks run together outside <pre>.
// Positions that come before a break or a blank (an id, the start of a link or of a
// heading) take the place where the next character lands.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/book.h"
#include "convert/href.h"
#include "convert/html_tree.h"

namespace convert {

class BookBuilder {
public:
    struct PageRules {
        // A table of contents in the page gives the bookmarks and is left out of the
        // text (a book in a single page, which has no other place for it).
        bool tocIsNavigation = false;
        // Headings without an id get the one a Markdown renderer on the web gives them
        // ("Chapter 2: Home" -> "chapter-2-home"), so that links to those resolve.
        bool headingIds = false;
    };

    explicit BookBuilder(Book& book) : m_book(book) {}

    // The book of a single page of UTF-8 markup, known to its links as `path`; fails,
    // naming `source`, where HtmlTree::parse fails.
    static pdb::Result<Book> bookOfPage(const std::string& utf8, const std::string& path, const PageRules& rules,
                                        const std::string& source);

    // Adds the text of the page that the book knows as `path` (the name its links use).
    void addPage(const std::string& path, const HtmlNode* root, const PageRules& rules);
    // A table of contents for the whole book, its links read in the file at `basePath`.
    void addNavigation(const std::string& basePath, const std::vector<NavEntry>& entries);
    // Ends the text and resolves the links and bookmarks: those of the navigation when
    // any of its entries leads into the book, else the headings h1 to h3.
    void finish();

private:
    struct PendingLink {
        size_t start;           // index into m_positions
        int32_t end;
        HrefTarget target;
    };
    struct Heading {
        size_t position;        // index into m_positions
        std::string caption;    // UTF-8
    };
    struct Entry {
        std::string caption;    // UTF-8
        HrefTarget target;
    };

    size_t newPosition();
    void markId(const std::string& key);
    void appendRun(const char* utf8, size_t size);
    void addText(const char* utf8, bool verbatim);
    void flushPending();
    void requestBreak(int lineFeeds);
    std::string headingId(const std::string& caption);
    const int32_t* positionOf(const HrefTarget& target) const;

    Book& m_book;
    int m_pendingBreak = 0;
    bool m_pendingSpace = false;
    std::deque<int32_t> m_positions;
    std::vector<size_t> m_waiting;              // positions that the next character fixes
    std::map<std::string, size_t> m_ids;        // "path#id" (and "path#" for its start)
    std::map<std::string, int> m_headingIdsUsed;
    std::vector<PendingLink> m_links;
    std::vector<Heading> m_headings;
    std::vector<Entry> m_navigation;
};

}  // namespace convert
