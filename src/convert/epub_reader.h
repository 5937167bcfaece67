#pragma once
// A book in an EPUB file (EPUB 2 or 3).

#include <string>

#include "convert/book.h"
#include "convert/import_limits.h"
#include "core/error.h"
#include "core/io/file_access.h"

namespace convert {

// The book of the EPUB `bytes`: META-INF/container.xml names the package, whose spine
// gives the pages in reading order (pages that are no HTML, such as images, are passed
// over). The bookmarks are the entries of the navigation document (EPUB 3) or of the NCX
// (EPUB 2) that lead into the pages; without either, the headings h1 to h3. Links between
// the pages lead to the place of their target in the whole text. A page that the spine
// lists more than once is read where it is first listed.
//
// Fails with errUnreadableBook, naming `source`, on bytes that are no zip archive, a
// zip without container or package, a container, package or NCX that readXml() refuses
// (elements are matched by namespace and local name, whatever prefix they are written
// with), an empty spine, a spine entry that the package
// does not list or the archive does not hold, and an archive or a text past `limits`.
//
// `progress`, when given, is told after each entry of the spine: how many of them are
// read. Stopped, the book it answers is not to be used.
pdb::Result<Book> readEpub(const pdb::Bytes& bytes, const std::string& source, const ImportLimits& limits = {},
                           const Progress& progress = {});

}  // namespace convert
