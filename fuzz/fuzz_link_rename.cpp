// The input is an old and a new target name, then a whole file whose links are renamed
// in place. The renaming writes nothing outside the target fields of the file's link
// records (bytes 28 to 59 of each, as far as the record and the file go), and what it
// writes into a field is the new name's field; a file it refuses stays as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "core/link_rename.h"
#include "core/pdb_walk.h"
#include "core/recbuild.h"

namespace {

constexpr size_t kTargetFieldOffset = 28;

// For every byte of the file, the byte of the target field it lies in (0 to 31), or -1.
std::vector<int> targetFieldBytes(const pdb::Bytes& file) {
    std::vector<int> place(file.size(), -1);
    const auto layout = pdb::walkPdb(file, "input");
    if (!layout)
        return place;
    for (size_t j = size_t(layout->textRecords) + 1; j < layout->records.size(); ++j) {
        const auto& record = layout->records[j];
        if (!pdb::isLinkRecord(pdb::recordBytes(file, record.offset, pdb::kLinkRecordSize)))
            continue;
        const size_t start = size_t(record.offset) + kTargetFieldOffset;
        const size_t end = std::min(size_t(record.offset) + size_t(record.length), start + pdb::kNameFieldSize);
        for (size_t at = start; at < end; ++at)
            place[at] = int(at - start);
    }
    return place;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string oldName = in.text(34);
    const std::string newName = in.text(40);
    const std::string content = in.rest();
    const pdb::Bytes before(content.begin(), content.end());
    const std::string path = (fuzz::scratchDir() / "links.pdb").string();
    fuzz::writeFile(path, content);

    const pdb::Status renamed = pdb::renameLinkTargets({path}, oldName, newName);
    const pdb::Bytes after = fuzz::readFile(path);
    FUZZ_CHECK(after.size() == before.size());
    if (!renamed) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    const std::string field = pdb::linkTargetField(newName);
    const std::vector<int> place = targetFieldBytes(before);
    for (size_t at = 0; at < before.size(); ++at) {
        if (after[at] == before[at])
            continue;
        FUZZ_CHECK(place[at] >= 0 && after[at] == uint8_t(field[size_t(place[at])]));
    }
    return 0;
}
