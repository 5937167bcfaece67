#!/bin/sh
# A fuzz process removes the scratch folders that processes which are gone left behind
# (a run that stops on a crash cannot empty its own), and keeps those of live ones.
# Usage: scratch_cleanup_test.sh REPLAY_PROGRAM INPUT
set -eu
root=/dev/shm
[ -d "$root" ] || root=${TMPDIR:-/tmp}
sh -c 'exit 0' &
gone=$!
wait "$gone"
left="$root/quillet-fuzz-$gone-test"
live="$root/quillet-fuzz-$$-test"
mkdir -p "$left" "$live"
touch "$left/source.txt"
"$1" "$2"
status=0
[ ! -e "$left" ] || { echo "left behind: $left"; status=1; }
[ -d "$live" ] || { echo "removed while its process runs: $live"; status=1; }
rm -rf "$left" "$live"
exit "$status"
