#pragma once
// A PalmDOC document as plain data, and reading and writing it whole.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/mark_records.h"
#include "core/marks.h"
#include "core/pdb_walk.h"

namespace pdb {

// True for a bookmark caption that readers take for the mark of a link record ("Quillet
// Link" in any letter case, blanks around it, as stored): no bookmark can have it.
bool isReservedCaption(const std::string& caption);

// Texts are Windows-1252 bytes exactly as stored; positions are byte indices.
struct Document {
    std::string name;
    std::string text;
    std::vector<Bookmark> bookmarks;    // in file order
    std::vector<Link> links;            // in file order
};

struct ReadDocument {
    Document document;
    PdbLayout layout;
    size_t textLength = 0;      // the bytes the text records decode to
    // The bookmark and link records that were cut short, in record order; each was left
    // out of the document or kept as markKind() says. Empty for a sound file.
    std::vector<ReadWarning> warnings{};
};

// How readDocument() takes the text records.
enum class TextReading {
    Decode,     // into Document::text
    Measure,    // each record checked and sized as decoding would; Document::text stays empty
};

// Told on the calling thread as the text records are decoded: about how many are done
// (never fewer than told before; the last call tells all of them) and how many in all.
using ReadProgress = std::function<void(int doneRecords, int textRecords)>;

// Reads a document file: the text of records 1 to N decoded by the compression version
// of record 0 (1 stored, 2 to 4 compressed; others fail), then the bookmark and link
// records. A link is kept only when offset + length lies within the text. A bookmark or
// link record cut short is no failure: it is left out (or kept) with a warning.
Result<ReadDocument> readDocument(const std::string& path, TextReading reading = TextReading::Decode,
                                  const ReadProgress& progress = {});
// The same from the bytes of the file at `path`, already read whole.
Result<ReadDocument> readDocument(const Bytes& file, const std::string& path, TextReading reading,
                                  const ReadProgress& progress = {});

// Writes `doc` as one complete file at `path`, replacing any file there only once the
// new one is wholly written: header, record list, 101 zero bytes, record 0, the text in
// 4096-byte chunks (a text whose length is a multiple of 4096 ends with an empty
// record), the bookmark records, then the link records. Negative positions and lengths,
// which no reader accepts, and more than kMaxRecordCount records fail with errOverflow
// before anything is written. The file is replaced as replaceFile() replaces it.
Status writeDocument(const std::string& path, const Document& doc);

// The file bytes writeDocument() writes.
Result<Bytes> buildDocumentFile(const Document& doc);

}  // namespace pdb
