#pragma once
// The characters of a page's bytes, told as a browser tells them.

#include <string>

#include "core/error.h"

namespace convert {

// The bytes of the page `path` of the book `source` as UTF-8. The encoding is the one a
// byte-order mark gives (UTF-8, UTF-16 LE or BE), else the one its first 1024 bytes
// declare (<meta charset>, <meta http-equiv="Content-Type" content="...; charset=...">,
// or an XML declaration's encoding, which also tells UTF-16 without a mark), else UTF-8.
// Bytes that cannot be read in the encoding each become U+FFFD; only an undeclared page
// with no UTF-8 sequence beyond ASCII at all is read as Windows-1252, as the older pages
// without a declaration are. Fails, naming the encoding, when the page declares one that
// is not known.
pdb::Result<std::string> pageAsUtf8(std::string bytes, const std::string& path, const std::string& source);

}  // namespace convert
