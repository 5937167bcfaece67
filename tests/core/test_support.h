#pragma once
// Helpers shared by the format core tests: a fresh folder per test, whole-file bytes,
// generated texts, and a Palm database builder of the tests' own, so that files for the
// reader can be laid out (and broken) independently of the core's writer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "core/document.h"
#include "core/error.h"
#include "core/palm_values.h"
#include "core/recbuild.h"

namespace coretest {

namespace fs = std::filesystem;
using pdb::Bytes;

// ---------------------------------------------------------------- files and folders

// A new empty folder for one test, removed with its content when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quillet-core-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        // Read-only files left by a test must not keep the folder alive.
        for (auto& entry : fs::recursive_directory_iterator(m_path, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    // The names in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_path;
};

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string toString(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline fs::perms permissionsOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

inline std::string fixturePath(const std::string& name) {
    return std::string(QUILLET_FIXTURES_DIR) + "/" + name;
}

// ---------------------------------------------------------------- results

// Success of a core operation, with the failure's number and description when not.
template <class R>
::testing::AssertionResult succeeded(const R& result) {
    if (result.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed with " << result.error().number << ": "
                                         << result.error().description;
}

// A failure with `number` and a description the user can read.
template <class R>
::testing::AssertionResult failsWith(const R& result, int number) {
    if (result.ok())
        return ::testing::AssertionFailure() << "succeeded; expected failure " << number;
    const pdb::Error& e = result.error();
    if (e.number != number)
        return ::testing::AssertionFailure()
               << "failed with " << e.number << " (" << e.description << "); expected " << number;
    if (e.description.empty())
        return ::testing::AssertionFailure() << "failure " << number << " has no description";
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- big-endian fields

inline uint16_t be16(const Bytes& b, size_t at) { return pdb::readU16(b.data() + at); }
inline uint32_t be32(const Bytes& b, size_t at) { return pdb::readU32(b.data() + at); }
inline void setBe16(Bytes& b, size_t at, uint16_t v) { pdb::writeU16(b.data() + at, v); }
inline void setBe32(Bytes& b, size_t at, uint32_t v) { pdb::writeU32(b.data() + at, v); }
inline Bytes be32Bytes(uint32_t v) {
    Bytes b(4);
    pdb::writeU32(b.data(), v);
    return b;
}

// `text` in a field of `width` bytes, padded with `pad`; a longer text is cut.
inline Bytes field(const std::string& text, size_t width, uint8_t pad = 0) {
    Bytes f(width, pad);
    std::copy_n(text.begin(), std::min(text.size(), width), f.begin());
    return f;
}

// ---------------------------------------------------------------- reading a file's layout

// The layout as the bytes say, read by the tests without the core's walk.
inline int recordCount(const Bytes& file) { return be16(file, 76); }
inline uint32_t recordOffset(const Bytes& file, int index) { return be32(file, 78 + 8 * size_t(index)); }
inline uint8_t recordAttributes(const Bytes& file, int index) { return file[78 + 8 * size_t(index) + 4]; }
inline uint32_t recordUniqueId(const Bytes& file, int index) {
    const uint8_t* p = file.data() + 78 + 8 * size_t(index) + 5;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
// Record `index`: from its offset to the next record's offset or the end of the file.
inline Bytes recordAt(const Bytes& file, int index) {
    size_t from = recordOffset(file, index);
    size_t to = index + 1 < recordCount(file) ? recordOffset(file, index + 1) : file.size();
    return Bytes(file.begin() + long(from), file.begin() + long(to));
}

// A compressed text record decoded with the core's version 2 decoder.
inline Bytes decodeV2(const Bytes& record) {
    Bytes out(pdb::kRecordBufferSize, 0);
    int r = pdb::uncompressV2(record.data(), record.size(), out.data(), out.size());
    if (r < -1)
        throw std::runtime_error("record does not decode");
    out.resize(size_t(r + 1));
    return out;
}

// ---------------------------------------------------------------- building files

// A bookmark record: the caption in 16 bytes, then the position.
inline Bytes bookmarkRecord(const std::string& caption, uint32_t position) {
    return concat({field(caption, 16), be32Bytes(position)});
}

// A link record with the target field given byte for byte.
inline Bytes linkRecordRaw(uint32_t offset, uint32_t length, uint32_t targetPosition, const Bytes& targetField,
                           const Bytes& marker = field(pdb::kLinkMarker, 16)) {
    return concat({marker, be32Bytes(offset), be32Bytes(length), be32Bytes(targetPosition), targetField});
}

inline Bytes linkRecord(uint32_t offset, uint32_t length, uint32_t targetPosition, const std::string& target) {
    return linkRecordRaw(offset, length, targetPosition, field(target, 32));
}

// The chunks of `text` as version 2 records, compressed by the core's codec; the chunks
// hold `sizes` bytes in turn, as writers other than the usual 4096-byte ones may cut them.
inline std::vector<Bytes> compressedRecords(const std::string& text,
                                            const std::vector<size_t>& sizes = {pdb::kTextChunkSize}) {
    std::vector<Bytes> records;
    for (size_t at = 0, n = 0; at < text.size(); at += n) {
        n = std::min(sizes[records.size() % sizes.size()], text.size() - at);
        Bytes out(pdb::compressBound(n));
        int r = pdb::compress(reinterpret_cast<const uint8_t*>(text.data()) + at, n, out.data(), out.size());
        if (r < 0)
            throw std::runtime_error("compress failed");
        out.resize(size_t(r));
        records.push_back(out);
    }
    return records;
}

inline std::vector<Bytes> storedRecords(const std::string& text) {
    std::vector<Bytes> records;
    for (size_t at = 0; at < text.size(); at += pdb::kTextChunkSize)
        records.push_back(toBytes(text.substr(at, pdb::kTextChunkSize)));
    return records;
}

// A Palm database laid out as standard tools lay it out: header, record list, a gap,
// record 0, the text records, the other records.
struct RawPdb {
    Bytes nameField = field("Test", 32);
    std::string type = "TEXt";
    std::string creator = "REAd";
    int compression = 2;
    uint32_t textLength = 0;
    int textRecordCount = -1;           // -1: the number of textRecords
    size_t gap = 2;
    std::vector<Bytes> textRecords;     // as stored
    std::vector<Bytes> otherRecords;    // bookmark and link records, as stored

    // The text cut into 4096-byte records, compressed (version 2, 3, 4) or stored (1).
    static RawPdb withText(const std::string& text, int compression = 2) {
        RawPdb pdb;
        pdb.compression = compression;
        pdb.textLength = uint32_t(text.size());
        pdb.textRecords = compression == 1 ? storedRecords(text) : compressedRecords(text);
        return pdb;
    }

    Bytes build() const {
        size_t count = 1 + textRecords.size() + otherRecords.size();
        Bytes header(78, 0);
        std::copy(nameField.begin(), nameField.end(), header.begin());
        setBe32(header, 36, 3000000000u);
        setBe32(header, 40, 3000000000u);
        std::copy(type.begin(), type.end(), header.begin() + 60);
        std::copy(creator.begin(), creator.end(), header.begin() + 64);
        setBe16(header, 76, uint16_t(count));

        Bytes record0(16, 0);
        setBe16(record0, 0, uint16_t(compression));
        setBe32(record0, 4, textLength);
        setBe16(record0, 8, uint16_t(textRecordCount < 0 ? int(textRecords.size()) : textRecordCount));
        setBe16(record0, 10, 4096);

        std::vector<Bytes> records{record0};
        records.insert(records.end(), textRecords.begin(), textRecords.end());
        records.insert(records.end(), otherRecords.begin(), otherRecords.end());

        Bytes list;
        size_t offset = 78 + 8 * count + gap;
        for (size_t i = 0; i < records.size(); ++i) {
            Bytes entry(8, 0);
            setBe32(entry, 0, uint32_t(offset));
            entry[4] = 0x40;
            entry[7] = uint8_t(i + 1);
            entry[6] = uint8_t((i + 1) >> 8);
            list.insert(list.end(), entry.begin(), entry.end());
            offset += records[i].size();
        }
        Bytes file = concat({header, list, Bytes(gap, 0)});
        for (const Bytes& r : records)
            file.insert(file.end(), r.begin(), r.end());
        return file;
    }
};

// ---------------------------------------------------------------- generated data

// Prose-like Windows-1252 text: words, blanks, punctuation, accented letters and line
// ends of all three kinds, the same for the same seed.
inline std::string proseText(size_t length, uint32_t seed = 1) {
    static const char* const words[] = {"the", "and", "of", "light", "word", "in", "beginning", "was",
                                        "se\xf1or", "d\xed" "a", "caf\xe9", "\x93quoted\x94", "was", "God",
                                        "darkness", "waters", "face", "deep", "\x80", "na\xefve"};
    static const char* const breaks[] = {"\r\n", "\n", "\r", ", ", ". ", "; "};
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < length) {
        text += words[rng() % std::size(words)];
        text += rng() % 9 == 0 ? breaks[rng() % std::size(breaks)] : " ";
    }
    text.resize(length);
    return text;
}

inline std::string randomText(size_t length, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text(length, '\0');
    for (char& c : text)
        c = char(rng() & 0xFF);
    return text;
}

// Every byte value, with CR LF, lone CR and lone LF line ends between the runs.
inline std::string allBytesText(size_t length) {
    static const char* const ends[] = {"\r\n", "\r", "\n"};
    std::string text;
    for (int round = 0; text.size() < length; ++round) {
        for (int b = 0; b < 256; ++b)
            text += char((b + round * 7) & 0xFF);
        text += ends[round % 3];
    }
    text.resize(length);
    return text;
}

// A prefix of a de Bruijn sequence of order 2 over `alphabet`: no two-byte sequence
// occurs twice, so the text holds no repeat for a back-reference to take.
inline Bytes withoutRepeats(const Bytes& alphabet, size_t length) {
    size_t k = alphabet.size();
    std::vector<size_t> a(3, 0);
    Bytes seq;
    std::function<void(size_t, size_t)> build = [&](size_t t, size_t p) {
        if (t > 2) {
            if (2 % p == 0)
                for (size_t j = 1; j <= p; ++j)
                    seq.push_back(alphabet[a[j]]);
            return;
        }
        a[t] = a[t - p];
        build(t + 1, p);
        for (size_t j = a[t - p] + 1; j < k; ++j) {
            a[t] = j;
            build(t + 1, t);
        }
    };
    build(1, 1);
    if (seq.size() < length)
        throw std::runtime_error("alphabet too small");
    seq.resize(length);
    return seq;
}

// ---------------------------------------------------------------- comparing documents

inline std::vector<std::pair<std::string, int32_t>> asPairs(const std::vector<pdb::Bookmark>& bookmarks) {
    std::vector<std::pair<std::string, int32_t>> pairs;
    for (const auto& b : bookmarks)
        pairs.emplace_back(b.caption, b.position);
    return pairs;
}

inline std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> asTuples(const std::vector<pdb::Link>& links) {
    std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> tuples;
    for (const auto& l : links)
        tuples.emplace_back(l.offset, l.length, l.targetPosition, l.targetDocument);
    return tuples;
}

}  // namespace coretest
