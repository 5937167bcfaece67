#pragma once
// What the conversion tests share.

#include <string>

// A file of tests/data/convert.
inline std::string convertFixture(const std::string& name) {
    return std::string(QUILLET_FIXTURES_DIR) + "/convert/" + name;
}

#include <filesystem>
#include <random>

// A new empty folder, removed with what it holds at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("quillet-convert-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path(const std::string& name = "") const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
