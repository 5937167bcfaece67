// The input is a whole file for the catalogue queries. documentName() never fails on a
// file it can read, and names exactly the files whose header reads with the type
// "TEXt"; documentBookmarks() succeeds only on a file that walks, and on a file that
// reads as a document it lists the same bookmarks as the reader.

#include <cstdint>
#include <string>

#include "core/catalogue.h"
#include "core/document.h"
#include "fuzz_support.h"
#include "core/pdb_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pdb::Bytes bytes(data, data + size);
    const std::string path = (fuzz::scratchDir() / "catalogue.pdb").string();
    fuzz::writeFile(path, data, size);

    const auto name = pdb::documentName(path);
    FUZZ_CHECK(name.ok());
    const auto header = pdb::readPdbHeader(bytes, path);
    const bool isText = header && header->type == "TEXt";
    FUZZ_CHECK(name->has_value() == isText);
    if (isText)
        FUZZ_CHECK(**name == header->name);

    const auto bookmarks = pdb::documentBookmarks(path);
    if (!bookmarks)
        return 0;
    FUZZ_CHECK(pdb::walkPdb(bytes, path).ok());
    const auto read = pdb::readDocument(path);
    if (!read)
        return 0;
    const auto& expected = read->document.bookmarks;
    FUZZ_CHECK(bookmarks->size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        FUZZ_CHECK((*bookmarks)[i].caption == expected[i].caption && (*bookmarks)[i].position == expected[i].position);
    return 0;
}
