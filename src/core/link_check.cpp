/*
 * Gathers the documents of the given files and folders into one LinkCheck, then judges every link
 * of every gathered document against them. readFile() takes each document once, keyed by its
 * normalized path; checkLinks() maps each upper-cased database name to the first document carrying
 * it, sorts each document's bookmark positions, and resolves each link's trimmed target name
 * through that map before stateOf() places its position. Results refer to documents by index, so
 * LinkCheck::documents must keep its order once filled.
 */
#include "core/link_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "core/ansi.h"
#include "core/link_targets.h"

namespace pdb {
namespace {

// Names as namesDocument() compares them: a target without its blanks, without regard
// to case.
std::string upper(std::string name) {
    for (char& c : name) c = char(ansi::toUpper(uint8_t(c)));
    return name;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Reads one file into `check`; `named` when the user named it rather than its folder.
// `listed` holds the files already checked or listed as unchecked, so that a file named
// beside its folder, or reached twice, is listed once.
void readFile(const std::string& path, bool named, LinkCheck& check, std::unordered_set<std::string>& listed) {
    // Normalizing only folds spellings such as "a/./b.pdb" and "a/b.pdb"; two paths that reach one
    // file through a link stay distinct keys.
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    if (listed.count(key)) return;
    Result<DocumentMarks> marks = readDocumentMarks(path);
    if (!marks) {
        check.unchecked.push_back({path, marks.error().description});
        listed.insert(key);
        return;
    }
    const PdbHeader& header = marks->layout.header;
    // A non-text file found in a folder is not added to `listed`, so if it is also named later it
    // is still reported as unchecked.
    if (!isTextDocument(header)) {
        if (named) {
            check.unchecked.push_back({path, "It is not a Palm text document: its type is not \"TEXt\"."});
            listed.insert(key);
        }
        return;
    }
    check.documents.push_back({path, header.name, marks->layout.textLength, std::move(marks->bookmarks),
                               std::move(marks->links), std::move(marks->warnings)});
    listed.insert(key);
}

// Whether the paths `a` and `b` name one file.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

LinkState stateOf(const Link& link, const CheckedDocument& target, const std::vector<int32_t>& bookmarkPositions) {
    // The end of the text counts as inside: with textLength 100, position 100 is checked against
    // bookmarks and 101 is OutsideText; the sign test comes first, so the unsigned cast only sees
    // non-negative values.
    if (link.targetPosition < 0 || uint32_t(link.targetPosition) > target.textLength) return LinkState::OutsideText;
    // Relies on the positions sorted in checkLinks().
    if (std::binary_search(bookmarkPositions.begin(), bookmarkPositions.end(), link.targetPosition))
        return LinkState::Fine;
    return LinkState::OffBookmark;
}

}  // namespace

size_t LinkCheck::brokenCount() const {
    return size_t(std::count_if(links.begin(), links.end(), [](const CheckedLink& l) { return l.broken(); }));
}

LinkCheck checkLinks(const std::vector<std::string>& paths) {
    LinkCheck check;
    std::unordered_set<std::string> listed;
    for (const std::string& path : paths) {
        // Anything not a folder, a missing path too, goes to readFile(), whose read error lands in
        // unchecked.
        if (!isFolder(path)) {
            readFile(path, true, check, listed);
            continue;
        }
        Result<std::vector<std::string>> files = documentFilesIn(path);
        if (!files) {
            check.unchecked.push_back({path, files.error().description});
            continue;
        }
        for (const std::string& file : *files) readFile(file, false, check, listed);
    }

    std::unordered_map<std::string, size_t> byName;
    std::vector<std::vector<int32_t>> positions(check.documents.size());
    for (size_t d = 0; d < check.documents.size(); ++d) {
        // emplace keeps the first document's index for a name, so a link always reaches the
        // earliest one read.
        const auto [taken, added] = byName.emplace(upper(check.documents[d].name), d);
        // Two entries that are the same file on disk share a name without a warning.
        if (!added && !sameFile(check.documents[taken->second].path, check.documents[d].path))
            check.sharedNames.push_back({taken->second, d});
        for (const Bookmark& b : check.documents[d].bookmarks) positions[d].push_back(b.position);
        std::sort(positions[d].begin(), positions[d].end());
    }
    for (size_t d = 0; d < check.documents.size(); ++d) {
        const std::vector<Link>& links = check.documents[d].links;
        for (size_t k = 0; k < links.size(); ++k) {
            CheckedLink checked{d, k};
            // Trimming and upper-casing the link's name lets " notes " find a document named
            // NOTES.
            const auto found = byName.find(upper(ansi::trimBlanks(links[k].targetDocument)));
            if (found == byName.end()) {
                checked.state = LinkState::NoSuchDocument;
            } else {
                checked.target = found->second;
                checked.state = stateOf(links[k], check.documents[found->second], positions[found->second]);
            }
            check.links.push_back(checked);
        }
    }
    return check;
}

std::string sharedNameText(const LinkCheck& check, const SharedName& shared) {
    const std::string& first = check.documents[shared.first].path;
    return "'" + check.documents[shared.other].path + "' carries the document name \"" +
           ansi::toUtf8(check.documents[shared.other].name) + "\" of '" + first + "': links to it go to '" + first +
           "'.";
}

const char* linkStateText(LinkState state) {
    switch (state) {
    case LinkState::Fine: return "fine";
    case LinkState::OffBookmark: return "not on a bookmark";
    case LinkState::NoSuchDocument: return "no such document";
    case LinkState::OutsideText: return "past the end of the text";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace pdb
