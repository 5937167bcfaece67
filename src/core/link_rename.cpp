/*
 * Renames link targets by building the blank-padded name field for the new name once, then having
 * rewriteLinkRecords() copy it over the target field of each link record that names the old name.
 */
#include "core/link_rename.h"

#include <algorithm>

#include "core/link_rewrite.h"
#include "core/link_targets.h"
#include "core/mark_records.h"
#include "core/recbuild.h"

namespace pdb {

std::string linkTargetField(const std::string& newName) {
    // Example with "Notes": N, o, t, e and s fill bytes 0 to 4, the NUL is byte 5, and blanks fill
    // the rest. A name of kNameFieldSize characters or more is cut and keeps no NUL.
    std::string field(kNameFieldSize, ' ');
    const std::string named = newName + '\0';
    std::copy_n(named.begin(), std::min(named.size(), kNameFieldSize), field.begin());
    return field;
}

Status renameLinkTargets(const std::vector<std::string>& paths, const std::string& oldName,
                         const std::string& newName, std::vector<Error>* unreadable) {
    const std::string field = linkTargetField(newName);
    // leaveTargetDocument is passed as false, so a file whose own database name is oldName is
    // rewritten too.
    return rewriteLinkRecords(
        paths, oldName,
        [&](Bytes& start) { std::copy(field.begin(), field.end(), start.begin() + int64_t(kLinkTargetFieldOffset)); },
        false, unreadable);
}

Status renameLinkTargetsInFolder(const std::string& folder, const std::string& oldName, const std::string& newName,
                                 const std::vector<std::string>& alsoPaths, std::vector<Error>* unreadable) {
    Result<std::vector<std::string>> files = documentFilesIn(folder);
    if (!files) return files.error();
    // A folder that cannot be listed fails before any file is read. A path in both lists is
    // written once, because rewriteLinkRecords() passes over a file it has already seen.
    files->insert(files->end(), alsoPaths.begin(), alsoPaths.end());
    return renameLinkTargets(*files, oldName, newName, unreadable);
}

}  // namespace pdb
