// pdb::findHeadings on a 5 MiB text of 400-byte lines of one letter, every hundredth line
// ending in "b", by patterns that make a backtracking matcher try every way from every
// start of a line, beside a ready rule. Counter: bytes of text per second.

#include <benchmark/benchmark.h>

#include <string>

#include "core/headings.h"

namespace {

const std::string& text() {
    static const std::string text = [] {
        std::string lines;
        for (size_t line = 1; lines.size() < (size_t(5) << 20); ++line)
            lines += std::string(398, 'a') + (line % 100 == 0 ? "b" : "a") + '\n';
        return lines;
    }();
    return text;
}

const char* const kPatterns[] = {"a*b", "(a|a)*b", "(.*){20}z", "^[ \\t]*(Chapter|CHAPTER)\\b"};

// state.range(0): which of kPatterns.
void BM_FindHeadings(benchmark::State& state) {
    const pdb::HeadingRule rule{pdb::HeadingRule::Kind::Pattern, kPatterns[state.range(0)]};
    state.SetLabel(rule.pattern);
    for (auto _ : state) {
        auto headings = pdb::findHeadings(text(), rule);
        if (!headings) state.SkipWithError(headings.error().description.c_str());
        benchmark::DoNotOptimize(headings);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

BENCHMARK(BM_FindHeadings)->ArgName("pattern")->DenseRange(0, int(std::size(kPatterns)) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
