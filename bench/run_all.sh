#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every benchmark of the project in one go, so
# that all figures of bench/README.md come from one run on one machine state. Each
# program's output goes to the terminal and to LOG_DIR/<name>.txt (Google Benchmark's
# also as LOG_DIR/<name>.json).
#
# Usage: bench/run_all.sh [BUILD_DIR]
#   BUILD_DIR     the Release build (default build-bench)
#   LOG_DIR=DIR   where the outputs go (default BUILD_DIR/bench-results)
#   REPETITIONS=N repetitions of each Google Benchmark (default 3; means are reported)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
logs=${LOG_DIR:-$build/bench-results}
repetitions=${REPETITIONS:-3}

scripts/setup
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF
cmake --build "$build" -j"$(nproc)" \
    --target codec_bench links_bench replace_all_bench open_save_bench long_lines_bench encoding_bench navigation_bench headings_bench quillet-tool
mkdir -p "$logs"

{
    date -u
    uname -srm
    nproc
    grep -m1 'model name' /proc/cpuinfo || true
    uptime
} | tee "$logs/machine.txt"

for program in codec_bench links_bench open_save_bench replace_all_bench long_lines_bench encoding_bench navigation_bench headings_bench; do
    echo "== $program"
    "$build/bench/$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_out="$logs/$program.json" --benchmark_out_format=json | tee "$logs/$program.txt"
done

echo "== navigation_commands.sh"
bench/navigation_commands.sh "$build" | tee "$logs/navigation_commands.txt"

echo "== compare_txt2pdbdoc.sh"
bench/compare_txt2pdbdoc.sh "$build" | tee "$logs/compare_txt2pdbdoc.txt"

# calibre is installed by scripts/setup; the comparison is skipped on a machine without it.
if command -v ebook-convert >/dev/null; then
    echo "== compare_calibre_import.sh"
    bench/compare_calibre_import.sh "$build" | tee "$logs/compare_calibre_import.txt"
fi
