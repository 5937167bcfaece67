#pragma once
// Reading the bytes of a text file as the Windows-1252 text that documents hold.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.h"
#include "core/io/file_access.h"

namespace pdb {

// How the bytes of a text file are read. Detect takes UTF-8 for bytes that begin with
// the UTF-8 byte-order mark, or that are well-formed UTF-8 holding at least one non-ASCII
// character, and Windows-1252 otherwise.
enum class TextEncoding { Detect, Utf8, Windows1252 };

struct Windows1252Text {
    std::string text;
    // Characters that Windows-1252 cannot hold, and ill-formed parts of UTF-8 bytes, each
    // written as one '?'.
    size_t replaced = 0;
    // The encoding the bytes were read in: Utf8 or Windows1252, never Detect.
    TextEncoding readAs = TextEncoding::Windows1252;
};

// The Windows-1252 text of `size` bytes read in `encoding`. Windows-1252 keeps the bytes
// as they are. UTF-8 drops a leading byte-order mark and writes each character as its
// 1252 byte; the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D become the five
// bytes that 1252 leaves undefined, as the ansi table reads those bytes, so that text
// written out as UTF-8 comes back byte for byte. Linear in `size`; the text is never
// longer than the bytes.
Windows1252Text toWindows1252(const uint8_t* bytes, size_t size, TextEncoding encoding);
// toWindows1252() of the bytes of `bytes`, converted where they stand. `progress`, when
// given, is told of the two passes a conversion may take, each over all the bytes: the
// look at them that Detect takes, then the conversion of UTF-8; a pass not taken counts
// as done. Stopped, the text it answers is not to be used.
Windows1252Text toWindows1252(std::string bytes, TextEncoding encoding, const BytesProgress& progress = {});

// The text of the file at `path` (readWholeFile), its bytes read in `encoding`.
// `progress`, when given, is told of the reading and of the two passes of toWindows1252,
// each as many steps as the file's bytes. Stopped, the text it answers is not to be used.
Result<Windows1252Text> readTextFile(const std::string& path, TextEncoding encoding,
                                     const BytesProgress& progress = {});

// The sentence that tells the user how many characters were replaced, such as
// 3 characters could not be stored in the document and were replaced by "?".
std::string replacedCharactersMessage(size_t replaced);

}  // namespace pdb
