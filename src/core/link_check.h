#pragma once
// Checking the links of a set of documents: does each one land in a document among them,
// within its text, on a bookmark?

#include <cstdint>
#include <string>
#include <vector>

#include "core/marks.h"
#include "core/mark_records.h"

namespace pdb {

// A document as the check read it.
struct CheckedDocument {
    std::string path;
    std::string name;               // database name
    uint32_t textLength = 0;        // as record 0 gives it
    std::vector<Bookmark> bookmarks;
    std::vector<Link> links;
    std::vector<ReadWarning> warnings;  // records cut short, left out or kept
};

// A file or folder that could not be checked, and why, as a sentence for the user.
struct UncheckedFile {
    std::string path;
    std::string problem;
};

enum class LinkState {
    Fine,               // on a bookmark of its target document
    OffBookmark,        // within the target's text, but on no bookmark: not broken
    NoSuchDocument,     // no document of the target's name is among those checked
    OutsideText,        // the target position lies past the end of the target's text
};

struct CheckedLink {
    size_t document = 0;        // index into LinkCheck::documents
    size_t link = 0;            // index into that document's links
    LinkState state = LinkState::Fine;
    size_t target = 0;          // index of the target document, unless NoSuchDocument

    bool broken() const { return state == LinkState::NoSuchDocument || state == LinkState::OutsideText; }
};

// Two checked files that carry one database name: every link to it goes to the first.
struct SharedName {
    size_t first = 0;       // index into LinkCheck::documents: the document links reach
    size_t other = 0;       // a later document of that name, which no link reaches
};

struct LinkCheck {
    std::vector<CheckedDocument> documents;     // in the order read
    std::vector<UncheckedFile> unchecked;
    std::vector<CheckedLink> links;             // by document, then in each one's link order
    std::vector<SharedName> sharedNames;        // in the order of the later document

    size_t brokenCount() const;
};

// Checks every link of the documents of `paths`, each a document file or a folder whose
// document files (documentFilesIn) are taken. A link's target document is the first
// document whose database name it names (namesDocument); each later document of a name
// already taken is listed in `sharedNames` (one file reached by two paths is not). Reads only headers, record
// lists and the records after the text: no text is read or decoded.
//
// Nothing fails as a whole: a path that cannot be read, a named file that is no Palm
// text document and a folder that cannot be listed are each listed in `unchecked` and
// the check goes on; a file of a folder that is a Palm database of another type is passed
// over.
LinkCheck checkLinks(const std::vector<std::string>& paths);

// The warning for `shared`, in UTF-8, naming both files and the name they share.
std::string sharedNameText(const LinkCheck& check, const SharedName& shared);

// A short description of a state for the user: "fine", "not on a bookmark", "no such
// document", "past the end of the text".
const char* linkStateText(LinkState state);

}  // namespace pdb
