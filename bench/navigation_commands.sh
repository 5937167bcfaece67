#!/usr/bin/env bash
# `quillet-tool links` as a whole command on the folder of navigation_bench (10,000
# documents), its plain listing and its JSON, timed with hyperfine.
#
# Usage: bench/navigation_commands.sh [BUILD_DIR]   (default build-bench; RUNS=N, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-5}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# The benchmark makes the folder and keeps it; one quick run of its baseline is enough.
NAVIGATION_BENCH_DIR="$folder/docs" "$build/bench/navigation_bench" --benchmark_filter=BM_readHeaders >/dev/null
"$build/quillet-tool" links "$folder/docs" | tail -1
hyperfine --warmup 2 --runs "$runs" \
    "$build/quillet-tool links '$folder/docs' > /dev/null" \
    "$build/quillet-tool links --json '$folder/docs' > /dev/null"
