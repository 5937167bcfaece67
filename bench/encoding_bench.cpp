// pdb::toWindows1252 on a 20 MiB text file's bytes: UTF-8 prose with accents, curly
// quotes, dashes and a few characters outside Windows-1252, the same prose in Windows-1252,
// and plain ASCII. Counter: bytes of input per second.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/ansi.h"
#include "core/text_encoding.h"

namespace {

constexpr size_t kTextSize = 20 << 20;

// Words in UTF-8; one in about 400 holds a character outside Windows-1252.
std::string utf8Prose() {
    static const char* const words[] = {
        "the",          "and",          "of",          "light",         "caf\xC3\xA9",    "na\xC3\xAFve",
        "se\xC3\xB1or", "\xE2\x80\x9Cquoted\xE2\x80\x9D", "it\xE2\x80\x99s", "\xE2\x80\x94", "5\xE2\x82\xAC",
        "\xC3\x89t\xC3\xA9", "r\xC3\xB4le", "word",     "deep",          "waters",         "face",
    };
    std::mt19937 rng(1);
    std::string text;
    text.reserve(kTextSize + 64);
    while (text.size() < kTextSize) {
        text += rng() % 400 == 0 ? "\xE4\xB8\xAD" : words[rng() % std::size(words)];
        text += rng() % 12 == 0 ? "\r\n" : " ";
    }
    return text;
}

const std::string& input(pdb::TextEncoding kind) {
    static const std::string utf8 = utf8Prose();
    static const std::string ansi = pdb::ansi::fromUtf8(utf8);
    static const std::string ascii(kTextSize, 'a');
    return kind == pdb::TextEncoding::Utf8 ? utf8 : kind == pdb::TextEncoding::Windows1252 ? ansi : ascii;
}

// state.range(0): which input (a TextEncoding value, Detect standing for ASCII);
// state.range(1): the encoding asked for.
void BM_ToWindows1252(benchmark::State& state) {
    const std::string& bytes = input(pdb::TextEncoding(state.range(0)));
    const auto encoding = pdb::TextEncoding(state.range(1));
    for (auto _ : state) {
        pdb::Windows1252Text out =
            pdb::toWindows1252(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), encoding);
        benchmark::DoNotOptimize(out.text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

constexpr int kDetect = int(pdb::TextEncoding::Detect);
constexpr int kUtf8 = int(pdb::TextEncoding::Utf8);
constexpr int kAnsi = int(pdb::TextEncoding::Windows1252);

BENCHMARK(BM_ToWindows1252)
    ->ArgNames({"input", "mode"})
    ->Args({kUtf8, kDetect})       // UTF-8 prose, detected: a validating pass, then the conversion
    ->Args({kUtf8, kUtf8})         // UTF-8 prose, as UTF-8: the conversion alone
    ->Args({kAnsi, kDetect})       // 1252 prose, detected: stops at the first ill-formed byte
    ->Args({kDetect, kDetect})     // ASCII, detected: a whole validating pass, then a copy
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
