// The PalmDOC codec over a prose text cut into the 4096-byte records a writer makes, with
// memcpy of the same bytes as the yardstick. At start-up the text is compressed once and
// every record is checked to decode back to its chunk, and the shortest encoding of every
// chunk is found by exhaustive search, so that the timed loops measure a codec known to
// be right on this input and its sizes can be set against the best possible.
// Counters: bytes of text per second, ratio = compressed bytes / text bytes, and
// over_optimum = compressed bytes / shortest encoding bytes - 1.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/io/huge_pages.h"
#include "palmdoc_optimum.h"
#include "core/recbuild.h"
#include "core/text_records.h"

namespace {

constexpr size_t kMinTextSize = 5 << 20;

std::string g_text;
std::unique_ptr<pdb::CompressedText> g_records;
size_t g_compressedSize = 0;
size_t g_optimumSize = 0;

const uint8_t* textBytes() { return reinterpret_cast<const uint8_t*>(g_text.data()); }
size_t chunkLength(size_t k) { return std::min(pdb::kTextChunkSize, g_text.size() - k * pdb::kTextChunkSize); }

// A buffer for the whole text, with a record buffer's room behind its last chunk: the
// decoder writes record k at k * kTextChunkSize, as the reader writes it into the text.
std::vector<uint8_t> textBuffer() { return std::vector<uint8_t>(g_text.size() + pdb::kRecordBufferSize); }

bool prepare(const char* path) {
    std::ifstream in(path, std::ios::binary);
    g_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || g_text.size() < kMinTextSize) {
        std::fprintf(stderr, "codec_bench: %s: cannot read a text of at least %zu bytes\n", path, kMinTextSize);
        return false;
    }
    g_records = std::make_unique<pdb::CompressedText>(textBytes(), g_text.size());
    uint8_t back[pdb::kRecordBufferSize];
    for (size_t k = 0; k < g_records->count(); ++k) {
        const uint8_t* chunk = textBytes() + k * pdb::kTextChunkSize;
        const int m = pdb::uncompressV2(g_records->record(k), g_records->recordSize(k), back, sizeof back);
        if (m + 1 != int(chunkLength(k)) || std::memcmp(back, chunk, chunkLength(k)) != 0) {
            std::fprintf(stderr, "codec_bench: record %zu does not round-trip (uncompressV2 %d)\n", k + 1, m);
            return false;
        }
        g_compressedSize += g_records->recordSize(k);
        g_optimumSize += reference::shortestEncodingSize(chunk, chunkLength(k));
    }
    return true;
}

void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_text.size()));
    state.counters["ratio"] = double(g_compressedSize) / double(g_text.size());
    state.counters["over_optimum"] = double(g_compressedSize) / double(g_optimumSize) - 1;
}

// The yardstick: each chunk copied to its place in the text buffer.
void BM_memcpy(benchmark::State& state) {
    std::vector<uint8_t> out = textBuffer();
    for (auto _ : state) {
        for (size_t k = 0; k < g_records->count(); ++k)
            std::memcpy(out.data() + k * pdb::kTextChunkSize, textBytes() + k * pdb::kTextChunkSize, chunkLength(k));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_text.size()));
}
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);

// One record after the other on one thread.
void BM_compress(benchmark::State& state) {
    uint8_t out[pdb::compressBound(pdb::kTextChunkSize)];
    for (auto _ : state) {
        for (size_t k = 0; k < g_records->count(); ++k) {
            benchmark::DoNotOptimize(
                pdb::compress(textBytes() + k * pdb::kTextChunkSize, chunkLength(k), out, sizeof out));
            benchmark::ClobberMemory();
        }
    }
    setCounters(state);
}
BENCHMARK(BM_compress)->Unit(benchmark::kMillisecond);

// The whole text as the writers compress it, on every core; wall-clock time.
void BM_compressText(benchmark::State& state) {
    for (auto _ : state) {
        pdb::CompressedText records(textBytes(), g_text.size());
        benchmark::DoNotOptimize(records.recordSize(0));
    }
    setCounters(state);
}
BENCHMARK(BM_compressText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_uncompressV2(benchmark::State& state) {
    std::vector<uint8_t> out = textBuffer();
    for (auto _ : state) {
        for (size_t k = 0; k < g_records->count(); ++k)
            benchmark::DoNotOptimize(pdb::uncompressV2(g_records->record(k), g_records->recordSize(k),
                                                       out.data() + k * pdb::kTextChunkSize, pdb::kRecordBufferSize));
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_uncompressV2)->Unit(benchmark::kMillisecond);

// The whole text as the reader decodes it into a document's text, on every core;
// wall-clock time. The text's memory is reused from one iteration to the next.
void BM_decodeRecords(benchmark::State& state) {
    std::vector<pdb::RecordBytes> records;
    for (size_t k = 0; k < g_records->count(); ++k) records.push_back({g_records->record(k), g_records->recordSize(k)});
    std::string text;
    for (auto _ : state) {
        const pdb::DecodedRecords decoded = pdb::decodeRecords(records, &pdb::uncompressV2, &text);
        benchmark::DoNotOptimize(decoded.length);
    }
    setCounters(state);
}
BENCHMARK(BM_decodeRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check that info and check make of every record, without writing the text.
void BM_uncompressedLength(benchmark::State& state) {
    for (auto _ : state) {
        for (size_t k = 0; k < g_records->count(); ++k)
            benchmark::DoNotOptimize(
                pdb::uncompressedLength(g_records->record(k), g_records->recordSize(k), pdb::kRecordBufferSize));
    }
    setCounters(state);
}
BENCHMARK(BM_uncompressedLength)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    pdb::mapLargeBuffersApart();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !prepare(QUILLET_BENCH_TEXT))
        return 1;
    std::printf("text: %s, %zu bytes in %zu records\n", QUILLET_BENCH_TEXT, g_text.size(), g_records->count());
    std::printf("compressed: %zu bytes (ratio %.4f); shortest encoding: %zu bytes (ratio %.4f); "
                "over the shortest: %.4f %%\n",
                g_compressedSize, double(g_compressedSize) / double(g_text.size()), g_optimumSize,
                double(g_optimumSize) / double(g_text.size()),
                100.0 * (double(g_compressedSize) / double(g_optimumSize) - 1));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
