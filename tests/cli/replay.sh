#!/usr/bin/env bash
# Replays through the program: a recorded run verifies and prints the run's
# summary; a recording with other content, another build or a damaged file
# is refused with exit 1 and says why; a replay that departs names the frame.
set -uo pipefail
vantor="$1"
export VANTOR_SOURCE_DIR="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_PREFS_DB="$work/store.db"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$vantor" run --level test_track --seed 3 --max-seconds 40 --record "$work/r.txt" >"$work/run.txt" 2>"$work/err" ||
  { cat "$work/err"; fail "run --record"; }
grep -q '^event ' "$work/r.txt" || fail "the recording holds no input events"
"$vantor" replay "$work/r.txt" --verify >"$work/replay.txt" 2>"$work/err" || { cat "$work/err"; fail "verify"; }
grep -q '^verified: ' "$work/replay.txt" || fail "verify does not say it verified"
diff <(grep -v '^verified' "$work/replay.txt") "$work/run.txt" || fail "the replay's summary is not the run's"

# play --headless records the same way.
"$vantor" play --headless --level test_track --seed 3 --max-seconds 5 --record "$work/p.txt" >/dev/null 2>&1 ||
  fail "play --record"
"$vantor" replay "$work/p.txt" --verify >/dev/null 2>"$work/err" || { cat "$work/err"; fail "verify of play's recording"; }

# A hash that does not match is named with its frame and field.
sed -E '0,/^hash /s/^hash ([0-9]+) [0-9a-f]{16}/hash \1 0000000000000000/' "$work/r.txt" >"$work/bent.txt"
frame=$(grep -m1 '^hash ' "$work/bent.txt" | cut -d' ' -f2)
"$vantor" replay "$work/bent.txt" --verify >/dev/null 2>"$work/err"
[ $? = 1 ] && grep -qF "departs at frame $frame " "$work/err" && grep -qF "car pose differs" "$work/err" ||
  { cat "$work/err"; fail "a departure is not named"; }

# Refusals: what is changed | what the message says
mkdir "$work/content" && cp -r "$VANTOR_SOURCE_DIR/content/." "$work/content/" && echo >>"$work/content/scenes/test_track.json"
sed 's/^build .*/build 0123/' "$work/r.txt" >"$work/build.txt"
head -n 20 "$work/r.txt" >"$work/short.txt"
sed 's/^event \([0-9]*\) mouse/event \1 mouze/' "$work/r.txt" >"$work/garbled.txt"
cases=(
  "$work/r.txt --content $work/content|other content"
  "$work/build.txt|another build"
  "$work/short.txt|cut short"
  "$work/garbled.txt|line "
  "$work/missing.txt|cannot read"
)
for row in "${cases[@]}"; do
  IFS='|' read -r args needle <<<"$row"
  # shellcheck disable=SC2086
  "$vantor" replay $args >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" != 1 ] || ! grep -qF "$needle" "$work/err" || [ -s "$work/out" ]; then
    fail "replay $args: exit $got, expected 1 with '$needle' and no summary"; cat "$work/err"
  fi
done

[ "$failures" = 0 ] && echo "ok: record, verify, departure and ${#cases[@]} refusals"
exit $((failures > 0))
