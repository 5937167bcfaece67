// The input describes a document: name, bookmarks, links, then the text. The writer
// either refuses it (and writes nothing), or writes a file that reads back as the same
// document, with each text field cut as its field stores it (at its first NUL, the name
// to 31 characters, a caption to 16, a target name to 32) and without the links that end
// past the text, which no reader keeps.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/document.h"
#include "fuzz_support.h"
#include "core/pdb_walk.h"
#include "core/recbuild.h"

namespace {

pdb::Document documentFrom(fuzz::Input& in) {
    pdb::Document doc;
    doc.name = in.text(40);
    for (int n = in.byte() % 8; n > 0; --n) {
        pdb::Bookmark b;
        b.caption = in.text(20);
        b.position = in.int32();
        doc.bookmarks.push_back(b);
    }
    for (int n = in.byte() % 8; n > 0; --n) {
        pdb::Link l;
        l.offset = in.int32();
        l.length = in.int32();
        l.targetPosition = in.int32();
        l.targetDocument = in.text(40);
        doc.links.push_back(l);
    }
    doc.text = in.rest();
    return doc;
}

std::string stored(const std::string& text, size_t width) { return text.substr(0, std::min(text.find('\0'), width)); }

pdb::Document expectedReading(const pdb::Document& written) {
    pdb::Document doc;
    doc.name = stored(written.name, pdb::kNameFieldSize - 1);
    doc.text = written.text;
    for (const pdb::Bookmark& b : written.bookmarks) doc.bookmarks.push_back({stored(b.caption, pdb::kCaptionFieldSize), b.position});
    for (const pdb::Link& l : written.links)
        if (int64_t(l.offset) + l.length <= int64_t(written.text.size()))
            doc.links.push_back({l.offset, l.length, l.targetPosition, stored(l.targetDocument, pdb::kNameFieldSize)});
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const pdb::Document doc = documentFrom(in);
    const std::string path = (fuzz::scratchDir() / "written.pdb").string();
    std::filesystem::remove(path);

    const pdb::Status written = pdb::writeDocument(path, doc);
    if (!written) {
        FUZZ_CHECK(written.error().number == pdb::errOverflow && !std::filesystem::exists(path));
        return 0;
    }
    const auto read = pdb::readDocument(path);
    FUZZ_CHECK(read.ok());
    const pdb::Document expected = expectedReading(doc);
    const pdb::Document& back = read->document;
    FUZZ_CHECK(back.name == expected.name);
    FUZZ_CHECK(back.text == expected.text);
    FUZZ_CHECK(back.bookmarks == expected.bookmarks);
    FUZZ_CHECK(back.links == expected.links);
    FUZZ_CHECK(read->layout.compression == pdb::kPalmDocCompression && read->layout.textLength == doc.text.size());
    return 0;
}
