#pragma once
// What the fuzz targets share: reading typed values off the input, and a scratch folder
// for the files the targets write and read back.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/io/file_access.h"
#include "fuzz_check.h"

namespace fuzz {

// Takes values off the front of the input; past its end every value is zero or empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return int32_t(v);
    }
    // A text of byte() % (maxLength + 1) bytes.
    std::string text(size_t maxLength) {
        const size_t wanted = byte() % (maxLength + 1);
        const size_t length = std::min(wanted, m_size - m_at);
        const std::string s(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return s;
    }
    std::string rest() {
        const std::string s(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at);
        m_at = m_size;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Names a scratch folder after the process that made it: "quillet-fuzz-<pid>-XXXXXX".
constexpr const char* kScratchPrefix = "quillet-fuzz-";

// Removes the scratch folders in `root` whose process is gone: one that stopped on a
// crash aborted before its folder was emptied. Those of fuzzers still running stay.
inline void removeAbandonedScratch(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kScratchPrefix, 0) != 0) continue;
        char* after = nullptr;
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kScratchPrefix), &after, 10);
        if (pid > 0 && *after == '-' && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removed;
            fs::remove_all(it->path(), removed);
        }
    }
}

// A folder of the process's own, emptied at exit; the folders of fuzz processes that are
// gone are removed when it is made. It lies in /dev/shm where there is one: the writers
// flush every file they write, which costs nothing in memory.
inline const std::filesystem::path& scratchDir() {
    struct Scratch {
        std::filesystem::path path;
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch dir{[] {
        namespace fs = std::filesystem;
        const fs::path root = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeAbandonedScratch(root);
        std::string pattern = (root / (kScratchPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }()};
    return dir.path;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    FUZZ_CHECK(out.good());
}

inline void writeFile(const std::string& path, const std::string& text) {
    writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline pdb::Bytes readFile(const std::string& path) {
    pdb::Result<pdb::Bytes> bytes = pdb::readWholeFile(path);
    FUZZ_CHECK(bool(bytes));
    return std::move(*bytes);
}

}  // namespace fuzz
