#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build over its seed corpus in
# fuzz/corpus/<name> (read only: new inputs go to a scratch folder), then
# for a short budget of new inputs each. Any crash, leak or hang fails.
#   scripts/run-fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS]}"
budget="${2:-20}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
found=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  name=${name#fuzz_}
  corpus="fuzz/corpus/$name"
  if [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
    echo "run-fuzz: $name has no seed corpus in $corpus" >&2
    exit 1
  fi
  mkdir -p "$scratch/$name"
  echo "== $name: $(ls "$corpus" | wc -l) seeds, then ${budget}s"
  "$bin" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/$name/" "$scratch/$name" "$corpus" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "run-fuzz: $name failed; the input that did it:" >&2
    ls "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-* 2>/dev/null >&2 || true
    exit "$status"
  fi
  found=$((found + 1))
done
[ "$found" -gt 0 ] || { echo "run-fuzz: no fuzz targets in $build/fuzz" >&2; exit 1; }
echo "run-fuzz: $found targets clean"
