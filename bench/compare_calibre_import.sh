#!/usr/bin/env bash
# Times whole commands side by side on one 5 MB EPUB, with farm-bench: quillet-tool
# fromtext (the book into one document with its chapters as bookmarks and its links)
# and split (a series of 40K parts), against calibre's converter to a PalmDOC file
# (ebook-convert IN.epub OUT.pdb --format doc), which keeps neither.
#
# The book is made first: the prose of three dictionaries from Debian (dict-jargon,
# dict-foldoc, dict-devil) cut to 5 MB, a bookmark every 40 KB and a link from the start
# to every tenth, written as one document and exported by quillet-tool export.
#
# Usage: bench/compare_calibre_import.sh [BUILD_DIR]
#   BUILD_DIR  the build holding quillet-tool (default build)
#   RUNS=N     timed runs per command (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$(realpath "$build/quillet-tool")
runs=${RUNS:-5}
for program in ebook-convert farm-bench gzip; do
    command -v "$program" >/dev/null || { echo "$0: $program not found" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gzip -dc /usr/share/dictd/jargon.dict.dz /usr/share/dictd/foldoc.dict.dz /usr/share/dictd/devil.dict.dz > "$work/all.txt"
head -c $((5 * 1024 * 1024)) "$work/all.txt" > "$work/prose.txt"
size=$(stat -c %s "$work/prose.txt")
marks=()
for ((pos = 0, n = 1; pos < size; pos += 40960, n++)); do
    marks+=(--bookmark "Part $n@$pos")
    if ((n % 10 == 1)); then marks+=(--link "$((n - 1)),1,$pos,Prose"); fi
done
"$tool" fromtext "$work/prose.txt" -o "$work/prose.pdb" --name Prose --encoding windows-1252 "${marks[@]}"
"$tool" export "$work/prose.pdb" -o "$work/book.epub" --title "Prose"
echo "book: $(stat -c %s "$work/book.epub") bytes of EPUB, $size bytes of text, ${#marks[@]} options"
mkdir "$work/series"

run() {
    echo
    echo "== $1"
    shift
    farm-bench -n "$runs" --timeout 900 "$@"
}
run "fromtext (one document) vs calibre to PalmDOC" \
    --vs "ebook-convert $work/book.epub $work/calibre.pdb --format doc" \
    -- "$tool" fromtext "$work/book.epub" -o "$work/ours.pdb"
run "split into 40K parts vs calibre to PalmDOC" \
    --vs "ebook-convert $work/book.epub $work/calibre.pdb --format doc" \
    -- "$tool" split "$work/book.epub" --dir "$work/series" --name Prose

echo
echo "ours:    $("$tool" info "$work/ours.pdb" | grep -E '^(text length|bookmarks|links):' | tr '\n' ' ')"
echo "calibre: $("$tool" info "$work/calibre.pdb" | grep -E '^(text length|bookmarks|links):' | tr '\n' ' ')"
