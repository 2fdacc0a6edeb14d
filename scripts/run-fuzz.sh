#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build over its seed corpus in
# fuzz/corpus/<name> (read only: new inputs go to a scratch folder), then
# for a short budget of new inputs each. Any crash, leak or hang fails.
# The targets run JOBS at a time (default: one per core); each is one process
# on one core, so the budget of each is the same as when run one by one.
#   scripts/run-fuzz.sh BUILD_DIR [SECONDS_PER_TARGET] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS] [JOBS]}"
budget="${2:-20}"
jobs="${3:-$(nproc)}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target: its output and exit status go to the scratch folder.
fuzz_one() {
  local bin=$1 name=$2
  local status=0
  "$bin" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/$name/" "$scratch/$name" "fuzz/corpus/$name" > "$scratch/$name.log" 2>&1 || status=$?
  echo "$status" > "$scratch/$name.status"
}

names=()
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
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$bin" "$name" &
done
wait
[ "${#names[@]}" -gt 0 ] || { echo "run-fuzz: no fuzz targets in $build/fuzz" >&2; exit 1; }

# Reports in name order, whatever order the targets finished in.
failed=0
for name in "${names[@]}"; do
  echo "== $name: $(ls "fuzz/corpus/$name" | wc -l) seeds, then ${budget}s"
  tail -n 12 "$scratch/$name.log"
  status=$(cat "$scratch/$name.status")
  if [ "$status" -ne 0 ]; then
    echo "run-fuzz: $name failed (exit $status); the input that did it:" >&2
    ls "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-* 2>/dev/null >&2 || true
    [ "$failed" -ne 0 ] || failed=$status
  fi
done
[ "$failed" -eq 0 ] || exit "$failed"
echo "run-fuzz: ${#names[@]} targets clean"
