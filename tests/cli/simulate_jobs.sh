#!/usr/bin/env bash
# simulate --jobs N plays the runs in parallel and prints the serial report
# (as JSON and as the HTML page, from every run's whole summary),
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
for jobs in 1 3; do
  "$vantor" "${args[@]}" --jobs $jobs --json --report "$work/$jobs.html" >"$work/$jobs.json" 2>"$work/err" ||
    { echo "FAIL: simulate --jobs $jobs"; cat "$work/err"; failures=1; }
done
if ! grep -q '"firstSeed": 3' "$work/1.json" || ! grep -q '"seed": 9' "$work/1.json" ||
  ! grep -q "<svg" "$work/1.html"; then
  echo "FAIL: no report"; cat "$work/1.json"; failures=1
fi
for form in json html; do
  diff "$work/1.$form" "$work/3.$form" >/dev/null ||
    { echo "FAIL: the parallel report ($form) differs from the serial one"; diff "$work/1.$form" "$work/3.$form" | head; failures=1; }
done
if [ -n "$(ls -A "$TMPDIR")" ] || [ -e "$VANTOR_PREFS_DB" ] || [ -e "$HOME" ]; then
  echo "FAIL: stores left behind"; ls -la "$TMPDIR"; failures=1
fi
[ "$failures" = 0 ] && echo "ok: parallel report equals serial"
exit $failures
