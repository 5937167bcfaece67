/*
 * Moves the stored target positions of links in other documents after their target document's text
 * was edited. positionMapThrough() folds a list of edits into one position map, and
 * moveLinkTargets() hands that map to rewriteLinkRecords(), which calls back once per matching
 * link record.
 */
#include "core/link_follow.h"

#include "core/link_rewrite.h"
#include "core/link_targets.h"
#include "core/mark_model.h"
#include "core/palm_values.h"

namespace pdb {
namespace {

constexpr size_t kTargetPositionOffset = 24;

}  // namespace

PositionMap positionMapThrough(std::vector<TextEdit> edits) {
    return [edits = std::move(edits)](int32_t position) {
        for (const TextEdit& edit : edits) position = movedTarget(position, edit);
        return position;
    };
}

Status moveLinkTargets(const std::vector<std::string>& paths, const std::string& targetName, const PositionMap& map) {
    return rewriteLinkRecords(
        paths, targetName,
        [&](Bytes& start) {
            // The target position is the 32-bit field at byte 24 of the record start, read as
            // signed.
            uint8_t* field = start.data() + kTargetPositionOffset;
            writeU32(field, uint32_t(map(int32_t(readU32(field)))));
        },
        true);
}

Status moveLinkTargetsInFolder(const std::string& folder, const std::string& targetName, const PositionMap& map,
                               const std::vector<std::string>& alsoPaths) {
    Result<std::vector<std::string>> files = documentFilesIn(folder);
    if (!files) return files.error();
    files->insert(files->end(), alsoPaths.begin(), alsoPaths.end());
    return moveLinkTargets(*files, targetName, map);
}

}  // namespace pdb
