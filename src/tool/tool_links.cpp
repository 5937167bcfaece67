/*
 * Runs the links command. checkLinks gathers the documents under the given paths and checks every
 * link against them. The result is printed as a line per link with a count at the end, or as one
 * JSON object with the documents, their links, the unreadable files and the totals. Problems go to
 * standard error first: unreadable files, read warnings and shared names each set kExitFileFailed,
 * as does any broken link.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "core/ansi.h"
#include "core/link_check.h"
#include "tool_commands.h"
#include "tool_report.h"

namespace tool {
namespace {

using pdb::ansi::toUtf8;
using Json = nlohmann::ordered_json;

// The JSON key of each state; the empty string is reached only for a value outside the four cases.
const char* stateKey(pdb::LinkState state) {
    switch (state) {
    case pdb::LinkState::Fine: return "fine";
    case pdb::LinkState::OffBookmark: return "offBookmark";
    case pdb::LinkState::NoSuchDocument: return "noSuchDocument";
    case pdb::LinkState::OutsideText: return "outsideText";
    }
    return "";
}

// One line per link: where it is, where it goes, and how it lands.
void printLink(const pdb::LinkCheck& check, const pdb::CheckedLink& checked) {
    const pdb::CheckedDocument& doc = check.documents[checked.document];
    const pdb::Link& l = doc.links[checked.link];
    std::cout << printablePath(doc.path) << ": offset " << l.offset << " length " << l.length << " -> \""
              << printable(l.targetDocument) << "\" position " << l.targetPosition;
    // The target's path is shown only when a target document was found.
    if (checked.state != pdb::LinkState::NoSuchDocument)
        std::cout << " (" << printablePath(check.documents[checked.target].path) << ")";
    std::cout << ": " << (checked.broken() ? "broken: " : "") << pdb::linkStateText(checked.state);
    // For a position past the text the target's length is added, e.g. "(120 bytes)".
    if (checked.state == pdb::LinkState::OutsideText)
        std::cout << " (" << check.documents[checked.target].textLength << " bytes)";
    std::cout << '\n';
}

Json linksJson(const pdb::LinkCheck& check) {
    // Every document gets an empty links array first so that each checked link, indexed by its
    // document, is pushed into the right one in the order checkLinks lists them.
    Json documents = Json::array();
    for (const pdb::CheckedDocument& doc : check.documents) {
        Json warnings = Json::array();
        for (const pdb::ReadWarning& w : doc.warnings) warnings.push_back(w.description);
        documents.push_back({{"file", doc.path},
                             {"name", toUtf8(doc.name)},
                             {"textLength", doc.textLength},
                             {"links", Json::array()},
                             {"warnings", std::move(warnings)}});
    }
    for (const pdb::CheckedLink& checked : check.links) {
        const pdb::Link& l = check.documents[checked.document].links[checked.link];
        const bool found = checked.state != pdb::LinkState::NoSuchDocument;
        documents[checked.document]["links"].push_back(
            {{"offset", l.offset},
             {"length", l.length},
             {"targetPosition", l.targetPosition},
             {"targetDocument", toUtf8(l.targetDocument)},
             {"targetFile", found ? Json(check.documents[checked.target].path) : Json(nullptr)},
             {"state", stateKey(checked.state)},
             {"broken", checked.broken()}});
    }
    // A shared name is attached as a warning to the document at shared.other, as on standard
    // error.
    for (const pdb::SharedName& shared : check.sharedNames)
        documents[shared.other]["warnings"].push_back(pdb::sharedNameText(check, shared));
    Json unchecked = Json::array();
    for (const pdb::UncheckedFile& u : check.unchecked) unchecked.push_back({{"file", u.path}, {"problem", u.problem}});
    return {{"documents", std::move(documents)},
            {"unchecked", std::move(unchecked)},
            {"links", check.links.size()},
            {"broken", check.brokenCount()}};
}

}  // namespace

int runLinks(const LinksOptions& options) {
    const pdb::LinkCheck check = pdb::checkLinks(options.paths);
    // Each report below only ever sets kExitFileFailed, so the status is never lowered back to
    // kExitOk.
    int status = check.brokenCount() > 0 ? kExitFileFailed : kExitOk;
    for (const pdb::UncheckedFile& u : check.unchecked) status = reportFailure(u.path, u.problem);
    for (const pdb::CheckedDocument& doc : check.documents)
        if (reportWarnings(doc.path, doc.warnings) != kExitOk) status = kExitFileFailed;
    for (const pdb::SharedName& shared : check.sharedNames)
        status = reportWarning(check.documents[shared.other].path, pdb::sharedNameText(check, shared));
    if (options.json) {
        // A file name that is not UTF-8 must not stop the output.
        std::cout << terminalSafeJson(linksJson(check).dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
                  << '\n';
        return finishOutput(status);
    }
    for (const pdb::CheckedLink& checked : check.links) printLink(check, checked);
    // E.g. "1 link in 2 documents, 0 broken": each noun is singular only for a count of 1.
    std::cout << check.links.size() << (check.links.size() == 1 ? " link" : " links") << " in "
              << check.documents.size() << (check.documents.size() == 1 ? " document" : " documents") << ", "
              << check.brokenCount() << " broken\n";
    return finishOutput(status);
}

}  // namespace tool
