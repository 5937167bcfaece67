// Links over a folder of 10,000 documents of 100 KB of text, 1,000 of them with ten links
// each to the first document: the link check, the question of which files link to a
// document, and moving those links when that document's text changed, each beside
// reading the headers of the same files alone.
//
// The folder is made at start-up in $NAVIGATION_BENCH_DIR, and kept there for timing
// whole commands on it (bench/navigation_commands.sh), or in a temporary folder that
// goes at the end. The files are in the page cache: this measures the work, not the disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/io/file_access.h"
#include "core/io/file_replace.h"
#include "core/link_check.h"
#include "core/link_follow.h"
#include "core/link_targets.h"
#include "core/recbuild.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDocuments = 10000;
constexpr int kLinking = 1000;
constexpr int kLinksEach = 10;
constexpr size_t kTextSize = 100 * 1024;
const std::string kTarget = "Doc 00000";

std::string prose(size_t length) {
    static const char* const words[] = {"the", "and", "of", "light", "word", "in", "beginning", "was",
                                        "caf\xe9", "darkness", "waters", "face", "deep", "na\xefve"};
    std::mt19937 rng(1);
    std::string text;
    while (text.size() < length) {
        text += words[rng() % std::size(words)];
        text += rng() % 12 == 0 ? "\n" : " ";
    }
    text.resize(length);
    return text;
}

std::string nameOf(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "Doc %05d", n);
    return name;
}

class Folder {
public:
    Folder() {
        if (const char* kept = std::getenv("NAVIGATION_BENCH_DIR")) {
            m_path = kept;
            m_keep = true;
        } else {
            m_path = (fs::temp_directory_path() / ("navigation-bench-" + std::to_string(::getpid()))).string();
        }
        fs::remove_all(m_path);
        fs::create_directories(m_path);
        // The text is compressed once; each file differs in its name field.
        pdb::Document plain{kTarget, prose(kTextSize), {}, {}};
        for (int k = 0; k < 20; ++k) plain.bookmarks.push_back({"Chapter " + std::to_string(k), int32_t(k * 5000)});
        pdb::Document linking = plain;
        for (int k = 0; k < kLinksEach; ++k) linking.links.push_back({k * 100, 50, int32_t(k * 5000), kTarget});
        const pdb::Bytes plainFile = *pdb::buildDocumentFile(plain), linkingFile = *pdb::buildDocumentFile(linking);
        std::vector<pdb::FileWrite> writes;
        for (int n = 0; n < kDocuments; ++n) {
            pdb::Bytes file = n > 0 && n <= kLinking ? linkingFile : plainFile;
            const std::string name = nameOf(n);
            std::fill_n(file.begin(), pdb::kNameFieldSize, 0);
            std::copy(name.begin(), name.end(), file.begin());
            writes.push_back({m_path + "/" + name + ".pdb", std::move(file)});
        }
        if (!pdb::replaceFiles(writes)) throw std::runtime_error("cannot write the folder");
        const pdb::LinkCheck check = pdb::checkLinks({m_path});
        if (check.documents.size() != kDocuments || check.links.size() != kLinking * kLinksEach ||
            check.brokenCount() != 0)
            throw std::runtime_error("the folder does not check as made");
    }
    ~Folder() {
        if (!m_keep) fs::remove_all(m_path);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_keep = false;
};

const Folder& folder() {
    static const Folder made;
    return made;
}

// The baseline: the folder listed, and each file's 78-byte header read.
void BM_readHeaders(benchmark::State& state) {
    for (auto _ : state) {
        const auto files = pdb::documentFilesIn(folder().path());
        size_t read = 0;
        for (const std::string& path : *files) read += pdb::readFileStart(path, pdb::kPdbHeaderSize)->bytes.size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["files"] = kDocuments;
}
BENCHMARK(BM_readHeaders)->Unit(benchmark::kMillisecond);

// What `quillet-tool links FOLDER` does before it prints.
void BM_checkLinks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pdb::checkLinks({folder().path()}).links.size());
    state.counters["files"] = kDocuments;
}
BENCHMARK(BM_checkLinks)->Unit(benchmark::kMillisecond);

// The question before a save: which files of the folder link to the saved document.
void BM_filesLinkingTo(benchmark::State& state) {
    for (auto _ : state) {
        const auto linking = pdb::filesLinkingTo(*pdb::documentFilesIn(folder().path()), kTarget);
        if (linking->size() != kLinking) state.SkipWithError("wrong count of linking files");
    }
}
BENCHMARK(BM_filesLinkingTo)->Unit(benchmark::kMillisecond);

// The save: every link to the first document moved, 1,000 files replaced as one change
// (each written beside its file and flushed, then all renamed into place). The text
// grows and shrinks by a byte in turn, so that every run moves every target.
void BM_moveLinkTargets(benchmark::State& state) {
    bool grow = true;
    for (auto _ : state) {
        const pdb::TextChange change = pdb::TextChange::edit(0, grow ? 0 : 1, grow ? 1 : 0);
        const pdb::Status moved = pdb::moveLinkTargetsInFolder(folder().path(), kTarget, pdb::positionMapThrough({change}));
        if (!moved) state.SkipWithError(moved.error().description.c_str());
        grow = !grow;
    }
    state.counters["files_written"] = kLinking;
}
BENCHMARK(BM_moveLinkTargets)->Unit(benchmark::kMillisecond)->Iterations(4);

// The yardstick of the save: the same 1,000 files read whole and replaced as one change
// with their own bytes, nothing looked at.
void BM_replaceLinkingFiles(benchmark::State& state) {
    std::vector<std::string> paths;
    for (int n = 1; n <= kLinking; ++n) paths.push_back(folder().path() + "/" + nameOf(n) + ".pdb");
    for (auto _ : state) {
        std::vector<pdb::FileWrite> writes;
        for (const std::string& path : paths) writes.push_back({path, *pdb::readWholeFile(path)});
        const pdb::Status written = pdb::replaceFiles(writes);
        if (!written) state.SkipWithError(written.error().description.c_str());
    }
    state.counters["files_written"] = kLinking;
}
BENCHMARK(BM_replaceLinkingFiles)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    folder();   // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
