// The input is a maximum size, a base name and the text of a file to cut. A base name
// that baseNameProblem() refuses fails and writes nothing; otherwise the series reads
// back: each file is a document named seriesName(), holds at most the text records its
// record list reserves, stays within the maximum size once it holds more than one
// record, and the texts joined in order are the source as it reads in Windows-1252
// (well-formed UTF-8 converted, as the cut reads it).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document.h"
#include "fuzz_support.h"
#include "core/recbuild.h"
#include "core/splitter.h"
#include "core/text_encoding.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int32_t maxSize = in.int32();
    const std::string baseName = in.text(40);
    const std::string source = in.rest();

    const fs::path dir = fuzz::scratchDir() / "series";
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string sourcePath = (fuzz::scratchDir() / "source.txt").string();
    fuzz::writeFile(sourcePath, source);

    const auto split = pdb::splitTextFile(sourcePath, dir.string(), baseName, maxSize);
    if (!pdb::baseNameProblem(baseName).empty()) {
        FUZZ_CHECK(!split && split.error().number == pdb::errBadFileName && fs::is_empty(dir));
        return 0;
    }
    FUZZ_CHECK(split.ok());
    std::string joined;
    for (size_t n = 0; n < split->size(); ++n) {
        const std::string& path = (*split)[n];
        const auto read = pdb::readDocument(path);
        FUZZ_CHECK(read.ok());
        FUZZ_CHECK(read->document.name == pdb::seriesName(baseName, int(n)));
        FUZZ_CHECK(read->document.bookmarks.empty() && read->document.links.empty());
        const int textRecords = read->layout.textRecords;
        FUZZ_CHECK(textRecords >= 1 && int64_t(textRecords) <= std::max<int64_t>(1, int64_t(maxSize) / 1024 + 1));
        if (textRecords > 1)
            FUZZ_CHECK(int64_t(fs::file_size(path)) <= int64_t(maxSize));
        joined += read->document.text;
    }
    FUZZ_CHECK(joined == pdb::toWindows1252(source, pdb::TextEncoding::Detect).text);
    return 0;
}
