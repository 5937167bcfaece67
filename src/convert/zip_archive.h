#pragma once
// Zip archives in memory: reading entries within bounds, and writing a new archive.

#include <memory>
#include <string>
#include <vector>

#include "convert/import_limits.h"
#include "core/error.h"
#include "core/io/file_access.h"

namespace convert {

class ZipReader {
public:
    // Opens the archive of `bytes` (kept by the caller while the reader lives); fails on
    // bytes that are no zip archive and on more entries than the limits allow. `source`
    // names the archive in errors.
    static pdb::Result<ZipReader> open(const pdb::Bytes& bytes, const std::string& source, const ImportLimits& limits);

    bool has(const std::string& name) const;
    // The uncompressed bytes of the entry `name`: never more than the limits allow, for
    // this entry and for all entries read so far, whatever the archive claims.
    pdb::Result<std::string> read(const std::string& name);

private:
    struct Archive;
    ZipReader(std::shared_ptr<Archive> archive) : m_archive(std::move(archive)) {}
    std::shared_ptr<Archive> m_archive;
};

struct ZipEntry {
    std::string name;
    std::string content;
    bool compressed = true;     // false: stored as it is
};

// An archive holding `entries` in the order given.
pdb::Result<pdb::Bytes> buildZip(const std::vector<ZipEntry>& entries);

}  // namespace convert
