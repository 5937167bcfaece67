// The input is a whole file: pdb::walkPdb reads it from memory and pdb::readDocument from
// a file. A walk that succeeds describes records that lie inside the file; a document
// that reads keeps only links inside its text, and its file also walks.

#include <cstdint>
#include <string>

#include "core/document.h"
#include "fuzz_support.h"
#include "core/pdb_walk.h"

namespace {

void checkLayout(const pdb::PdbLayout& layout, size_t fileSize) {
    FUZZ_CHECK(layout.records.size() == size_t(layout.header.recordCount));
    FUZZ_CHECK(!layout.records.empty() && size_t(layout.textRecords) < layout.records.size());
    int64_t previous = 0;
    for (const auto& record : layout.records) {
        FUZZ_CHECK(record.offset >= previous && record.length >= 0);
        FUZZ_CHECK(int64_t(record.offset) + record.length <= int64_t(fileSize));
        previous = record.offset;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pdb::Bytes bytes(data, data + size);
    const auto walked = pdb::walkPdb(bytes, "input");
    if (walked)
        checkLayout(*walked, size);

    const std::string path = (fuzz::scratchDir() / "input.pdb").string();
    fuzz::writeFile(path, data, size);
    const auto read = pdb::readDocument(path);
    if (!read)
        return 0;
    FUZZ_CHECK(walked && read->layout.records.size() == walked->records.size());
    const auto& doc = read->document;
    for (const auto& link : doc.links)
        FUZZ_CHECK(int64_t(link.offset) + link.length <= int64_t(doc.text.size()));
    return 0;
}
