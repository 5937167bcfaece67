#!/usr/bin/env bash
# Times whole commands side by side on one text, quillet-tool against txt2pdbdoc:
# writing (fromtext / txt2pdbdoc -b), reading (totext / txt2pdbdoc -d, to a file and to
# standard output), and quillet-tool info and check, which need no text, against totext
# to standard output, with hyperfine.
# fromtext stores the text's bytes as they are, as txt2pdbdoc does (--encoding
# windows-1252). Then checks that both read the text back byte for byte and prints the
# sizes of both files, and the ratio of each pair of mean wall times.
#
# Usage: bench/compare_txt2pdbdoc.sh [BUILD_DIR [TEXT]]
#   BUILD_DIR  the build holding quillet-tool (default build-bench)
#   TEXT       default: the codec benchmark's text, BUILD_DIR/bench/prose.txt
#   RUNS=N     timed runs per command (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
text=$(realpath "${2:-$build/bench/prose.txt}")
tool=$(realpath "$build/quillet-tool")
runs=${RUNS:-10}

for file in "$tool" "$text"; do
    [ -e "$file" ] || { echo "$0: $file is missing; build the quillet-tool and bench_text targets" >&2; exit 1; }
done
for program in txt2pdbdoc hyperfine; do
    command -v "$program" >/dev/null || { echo "$0: $program not found (apt-get install $program)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
q() { printf '%q' "$1"; }

u16() { od -An -tu1 -j "$2" -N2 "$1" | awk '{ print $1 * 256 + $2 }'; }
u32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
# Bytes of text records 1 to N (N from record 0), from the record list: the compressed
# text without the database header, record list, record 0 and any records after the text.
text_record_bytes() {
    local file=$1 count first n end
    count=$(u16 "$file" 76)
    first=$(u32 "$file" 78)
    n=$(u16 "$file" $((first + 8)))
    if ((n + 1 < count)); then end=$(u32 "$file" $((78 + 8 * (n + 1)))); else end=$(stat -c %s "$file"); fi
    echo $((end - $(u32 "$file" 86)))
}

echo "text: $text, $(stat -c %s "$text") bytes; $runs runs per command"
hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/write.csv" \
    -n "quillet-tool fromtext" "$(q "$tool") fromtext --encoding windows-1252 $(q "$text") -o $(q "$work/quillet.pdb")" \
    -n "txt2pdbdoc -b" "txt2pdbdoc -b prose $(q "$text") $(q "$work/txt2pdbdoc.pdb")"
hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/read.csv" \
    -n "quillet-tool totext" "$(q "$tool") totext $(q "$work/quillet.pdb") -o $(q "$work/quillet.txt")" \
    -n "txt2pdbdoc -d" "txt2pdbdoc -d $(q "$work/txt2pdbdoc.pdb") $(q "$work/txt2pdbdoc.txt")" \
    -n "quillet-tool totext (stdout)" "$(q "$tool") totext $(q "$work/quillet.pdb")" \
    -n "txt2pdbdoc -d (stdout)" "txt2pdbdoc -d $(q "$work/txt2pdbdoc.pdb")"
hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/inspect.csv" \
    -n "quillet-tool totext (stdout)" "$(q "$tool") totext $(q "$work/quillet.pdb")" \
    -n "quillet-tool info" "$(q "$tool") info $(q "$work/quillet.pdb")" \
    -n "quillet-tool check" "$(q "$tool") check $(q "$work/quillet.pdb")"

for name in quillet txt2pdbdoc; do
    cmp "$text" "$work/$name.txt" || { echo "$0: $name did not read back the text" >&2; exit 1; }
done

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
times_table() {
    echo "| command | wall mean ± σ [ms] | wall min [ms] | user [ms] | system [ms] |"
    echo "|:---|---:|---:|---:|---:|"
    awk -F, 'NR > 1 { printf "| `%s` | %.1f ± %.1f | %.1f | %.1f | %.1f |\n", $1, $2 * 1000, $3 * 1000, $7 * 1000, $5 * 1000, $6 * 1000 }' "$1"
}
echo
echo "### Writing"
times_table "$work/write.csv"
echo
echo "### Reading"
times_table "$work/read.csv"
echo
echo "### Info and check"
times_table "$work/inspect.csv"
echo
# Mean wall time of the first command of a pair over the second's, from one CSV.
mean() { awk -F, -v n="$2" '$1 == n { print $2 }' "$1"; }
ratio() { awk -v a="$(mean "$1" "$2")" -v b="$(mean "$1" "$3")" -v t="$4" 'BEGIN { printf "| %s | %.1f |\n", t, b / a }'; }
echo "### Speed-ups (mean wall time of the second over the first)"
echo "| pair | times as fast |"
echo "|:---|---:|"
ratio "$work/write.csv" "quillet-tool fromtext" "txt2pdbdoc -b" "fromtext against txt2pdbdoc -b"
ratio "$work/read.csv" "quillet-tool totext" "txt2pdbdoc -d" "totext against txt2pdbdoc -d, to a file"
ratio "$work/read.csv" "quillet-tool totext (stdout)" "txt2pdbdoc -d (stdout)" "totext against txt2pdbdoc -d, to standard output"
ratio "$work/inspect.csv" "quillet-tool info" "quillet-tool totext (stdout)" "info against totext to standard output"
ratio "$work/inspect.csv" "quillet-tool check" "quillet-tool totext (stdout)" "check against totext to standard output"
echo
echo "### Sizes (ratio = text record bytes / text bytes)"
echo "| writer | file bytes | text record bytes | ratio |"
echo "|:---|---:|---:|---:|"
for name in quillet txt2pdbdoc; do
    bytes=$(text_record_bytes "$work/$name.pdb")
    awk -v n="$name" -v f="$(stat -c %s "$work/$name.pdb")" -v b="$bytes" -v t="$(stat -c %s "$text")" \
        'BEGIN { printf "| %s | %d | %d | %.4f |\n", n, f, b, b / t }'
done
