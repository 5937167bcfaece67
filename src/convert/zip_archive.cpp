/*
 * Reads the entries of a zip archive held in memory and builds a new archive in memory, both
 * through libzip. ZipReader::open wraps the caller's bytes without copying them and checks the
 * entry count. Each read then checks the size the archive claims and counts the bytes as they
 * actually unpack. Copies of a ZipReader share one Archive, so the running total of unpacked bytes
 * covers every read made through any copy. buildZip adds the entries to a buffer source that it
 * keeps alive past zip_close, then copies the finished archive out of it.
 */
#include "convert/zip_archive.h"

#include <zip.h>

namespace convert {

// The libzip handle with the source name and limits that errors and checks need; totalRead is the
// sum of bytes unpacked by all reads so far.
struct ZipReader::Archive {
    zip_t* zip = nullptr;
    std::string source;
    ImportLimits limits;
    uint64_t totalRead = 0;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

pdb::Result<ZipReader> ZipReader::open(const pdb::Bytes& bytes, const std::string& source,
                                       const ImportLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 makes the source point into `bytes` without owning them, which is why the
    // caller must keep them while the reader lives.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    auto archive = std::make_shared<Archive>();
    archive->source = source;
    archive->limits = limits;
    if (src) archive->zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!archive->zip) {
        // A failed open leaves the source with the caller, so it is freed here.
        if (src) zip_source_free(src);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return unreadableBook(source, "The file is not a readable zip archive, as an EPUB book is (" + why + ").");
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(archive->zip, 0);
    if (entries < 0 || uint64_t(entries) > limits.maxEntries)
        return unreadableBook(source, "The archive holds " + std::to_string(entries) + " files, more than the " +
                                          std::to_string(limits.maxEntries) + " a book is read with.");
    return ZipReader(archive);
}

bool ZipReader::has(const std::string& name) const {
    return zip_name_locate(m_archive->zip, name.c_str(), 0) >= 0;
}

pdb::Result<std::string> ZipReader::read(const std::string& name) {
    Archive& a = *m_archive;
    const zip_int64_t index = zip_name_locate(a.zip, name.c_str(), 0);
    if (index < 0) return unreadableBook(a.source, "The book has no file \"" + name + "\".");
    const auto tooLarge = [&] {
        return unreadableBook(a.source, "The file \"" + name + "\" of the book unpacks to more than " +
                                            std::to_string(a.limits.maxEntrySize >> 20) + " MB, or the book to more than " +
                                            std::to_string(a.limits.maxTotalSize >> 20) + " MB: it is not read.");
    };
    zip_stat_t stat;
    // A size the archive does not state (or a failing stat) is not grounds for refusal; such an
    // entry is still held to the limits by the counting below.
    if (zip_stat_index(a.zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        (stat.size > a.limits.maxEntrySize || a.totalRead + stat.size > a.limits.maxTotalSize))
        return tooLarge();
    zip_file_t* file = zip_fopen_index(a.zip, zip_uint64_t(index), 0);
    if (!file)
        return unreadableBook(a.source, "The file \"" + name + "\" of the book cannot be unpacked (" +
                                            zip_strerror(a.zip) + ").");
    // The sizes in the archive are only claims: the bytes are counted as they come.
    std::string content;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            return unreadableBook(a.source, "The file \"" + name + "\" of the book is damaged (" + why + ").");
        }
        if (n == 0) break;
        a.totalRead += uint64_t(n);
        // totalRead already includes this chunk, and bytes from an entry refused here stay
        // counted, so later reads have less room left.
        if (content.size() + size_t(n) > a.limits.maxEntrySize || a.totalRead > a.limits.maxTotalSize) {
            zip_fclose(file);
            return tooLarge();
        }
        content.append(buffer, size_t(n));
    }
    zip_fclose(file);
    return content;
}

pdb::Result<pdb::Bytes> buildZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that libzip writes the new archive into.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    const auto fail = [&](const std::string& why) {
        zip_error_fini(&error);
        return pdb::Error{pdb::errOverflow, "The archive could not be made: " + why, ""};
    };
    if (!out) return fail(zip_error_strerror(&error));
    // The extra reference keeps `out` alive after zip_close or zip_discard releases the archive's
    // own, so the bytes can still be read from it.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!zip) {
        // One free answers zip_source_keep and the other the reference that a failed open leaves
        // with the caller.
        zip_source_free(out);
        zip_source_free(out);
        return fail(zip_error_strerror(&error));
    }
    for (const ZipEntry& e : entries) {
        zip_source_t* s = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = s ? zip_file_add(zip, e.name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add did not take is still the caller's to free.
            if (s) zip_source_free(s);
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            zip_source_free(out);
            return fail(why);
        }
        // Level 9 is the strongest deflate; ZIP_CM_STORE writes the content as it is.
        zip_set_file_compression(zip, zip_uint64_t(index), e.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    if (zip_close(zip) != 0) {
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(out);
        return fail(why);
    }
    pdb::Bytes bytes;
    zip_stat_t stat;
    // Copies the finished archive out of the buffer source. A short read clears `bytes`, which the
    // empty check below reports as a failure.
    if (zip_source_stat(out, &stat) == 0 && zip_source_open(out) == 0) {
        bytes.resize(size_t(stat.size));
        const zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
        zip_source_close(out);
        if (n != zip_int64_t(bytes.size())) bytes.clear();
    }
    zip_source_free(out);
    zip_error_fini(&error);
    if (bytes.empty()) return pdb::Error{pdb::errOverflow, "The archive could not be made.", ""};
    return bytes;
}

}  // namespace convert
