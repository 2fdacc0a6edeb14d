#!/usr/bin/env bash
# simulate --jobs N plays the runs in parallel and prints the serial report,
# without leaving scratch stores behind or touching the player's store.
set -uo pipefail
vantor="$1"
export VANTOR_SOURCE_DIR="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_PREFS_DB="$work/store.db" HOME="$work/home" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
failures=0
args=(simulate --runs 7 --seed 3 --max-seconds 15)
"$vantor" "${args[@]}" --jobs 1 >"$work/serial" 2>"$work/err" || { echo "FAIL: serial simulate"; cat "$work/err"; failures=1; }
"$vantor" "${args[@]}" --jobs 3 >"$work/parallel" 2>"$work/err" || { echo "FAIL: simulate --jobs 3"; cat "$work/err"; failures=1; }
if ! grep -q "7 runs, seeds 3..9" "$work/serial"; then
  echo "FAIL: no report"; cat "$work/serial"; failures=1
elif ! diff "$work/serial" "$work/parallel"; then
  echo "FAIL: the parallel report differs from the serial one"; failures=1
fi
if [ -n "$(ls -A "$TMPDIR")" ] || [ -e "$VANTOR_PREFS_DB" ] || [ -e "$HOME" ]; then
  echo "FAIL: stores left behind"; ls -la "$TMPDIR"; failures=1
fi
[ "$failures" = 0 ] && echo "ok: parallel report equals serial"
exit $failures
