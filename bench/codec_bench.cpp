// pdb::compress and pdb::uncompressV2 over a prose text cut into the 4096-byte records
// a writer makes, each coded through a buffer of kRecordBufferSize bytes.
// Counters: bytes of text per second, and ratio = compressed bytes / text bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recbuild.h"

namespace {

constexpr size_t kMinTextSize = 1 << 20;

std::string g_text;
std::vector<std::vector<uint8_t>> g_records;    // g_text compressed record by record
size_t g_compressedSize = 0;

const uint8_t* chunk(size_t at) { return reinterpret_cast<const uint8_t*>(g_text.data()) + at; }
size_t chunkLength(size_t at) { return std::min(pdb::kTextChunkSize, g_text.size() - at); }

// Reads the text and compresses it once, checking that every record decodes back to its
// chunk, so that the timed loops measure a codec known to be right on this input.
bool prepare(const char* path) {
    std::ifstream in(path, std::ios::binary);
    g_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || g_text.size() < kMinTextSize) {
        std::fprintf(stderr, "codec_bench: %s: cannot read a text of at least %zu bytes\n", path,
                     kMinTextSize);
        return false;
    }
    uint8_t buf[pdb::kRecordBufferSize];
    uint8_t back[pdb::kRecordBufferSize];
    for (size_t at = 0; at < g_text.size(); at += pdb::kTextChunkSize) {
        const int n = pdb::compress(chunk(at), chunkLength(at), buf, sizeof buf);
        const int m = n < 0 ? n : pdb::uncompressV2(buf, size_t(n), back, sizeof back);
        if (m + 1 != int(chunkLength(at)) || std::memcmp(back, chunk(at), chunkLength(at)) != 0) {
            std::fprintf(stderr, "codec_bench: the record of text offset %zu does not round-trip "
                         "(compress %d, uncompressV2 %d)\n", at, n, m);
            return false;
        }
        g_records.emplace_back(buf, buf + n);
        g_compressedSize += size_t(n);
    }
    return true;
}

void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_text.size()));
    state.counters["ratio"] = double(g_compressedSize) / double(g_text.size());
}

void BM_compress(benchmark::State& state) {
    uint8_t out[pdb::kRecordBufferSize];
    for (auto _ : state) {
        for (size_t at = 0; at < g_text.size(); at += pdb::kTextChunkSize) {
            benchmark::DoNotOptimize(pdb::compress(chunk(at), chunkLength(at), out, sizeof out));
            benchmark::ClobberMemory();
        }
    }
    setCounters(state);
}
BENCHMARK(BM_compress)->Unit(benchmark::kMillisecond);

void BM_uncompressV2(benchmark::State& state) {
    uint8_t out[pdb::kRecordBufferSize];
    for (auto _ : state) {
        for (const auto& record : g_records) {
            benchmark::DoNotOptimize(pdb::uncompressV2(record.data(), record.size(), out, sizeof out));
            benchmark::ClobberMemory();
        }
    }
    setCounters(state);
}
BENCHMARK(BM_uncompressV2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !prepare(QUILLET_BENCH_TEXT))
        return 1;
    std::printf("text: %s, %zu bytes in %zu records\n", QUILLET_BENCH_TEXT, g_text.size(),
                g_records.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
