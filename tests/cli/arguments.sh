#!/usr/bin/env bash
# The argument rules of every command, as a table: help answers on standard
# output with exit 0; bad numbers, unknown flags, missing values and unknown
# levels are refused with exit 2 and a message naming the flag. None of these
# may touch the preference store.
set -uo pipefail
vantor="$1"
export VANTOR_SOURCE_DIR="$2"
has_window="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_PREFS_DB="$work/store.db" HOME="$work/home" XDG_DATA_HOME="$work/data"
echo '<root/>' > "$work/tree.xml"
failures=0

# exit code | what standard error (exit 2) or standard output (exit 0) must contain | arguments
cases=(
  "0|Usage:|--help"
  "0|Usage:|help"
  "0|Usage:|run --help"
  "0|Usage:|run -h"
  "0|Usage:|play --help"
  "0|Usage:|play -h --level nope"
  "0|Usage:|simulate --help"
  "0|Usage:|services --help"
  "0|Usage:|check-content --help"
  "0|Usage:|prefs --help"
  "0|Usage:|prefs set --help"
  "0|Usage:|tree check --help"
  "0|Usage:|replay --help"
  "0|Usage:|edit-tree -h"
  "2|--seed|run --seed abc"
  "2|--seed|run --seed -5"
  "2|--seed|run --seed 4294967296"
  "2|--seed|run --seed 0x10"
  "2|--seed|run --seed ' 7'"
  "2|--seed|run --seed 7x"
  "2|--seed|run --seed"
  "2|--max-seconds|run --max-seconds nan"
  "2|--max-seconds|run --max-seconds inf"
  "2|--max-seconds|run --max-seconds -1"
  "2|--max-seconds|run --max-seconds 1e50"
  "2|--max-seconds|run --max-seconds ''"
  "2|--bogus|run --bogus"
  "2|stray|run stray"
  "2|--level|run --level nope"
  "2|--level|run --level ../scenes/desert"
  "2|--runs|simulate --runs abc"
  "2|--runs|simulate --runs 0"
  "2|--runs|simulate --runs 1.5"
  "2|--level|simulate --runs 2 --level nope"
  "2|--jobs|simulate --jobs 0"
  "2|--jobs|simulate --jobs two"
  "2|--jobs|simulate --runs 2 --use-store --jobs 2"
  "2|--report|simulate --runs 1 --report $work/missing/r.html"
  "2|--seed|play --seed abc"
  "2|--max-seconds|play --max-seconds -1"
  "2|--level|play --level nope"
  "2|--headles|play --headles"
  "2|--script|play --script $work/missing.txt"
  "2|FILE|replay"
  "2|--bogus|replay --bogus"
  "2|--bogus|edit-tree --bogus"
  "0|Usage:|shot --help"
  "2|--out|shot --level desert"
  "2|--frame|shot --frame 0 --out $work/x.png"
  "2|--shadows|shot --shadows maybe --out $work/x.png"
  "2|--width|shot --width 4 --out $work/x.png"
  "2|nope|shot --level nope --out $work/x.png"
  "2|--unlock|services --unlock NOPE"
  "2|--retries|services --retries -1"
  "2|--steam|services --steam $work/missing.json"
  "2|frob|prefs frob"
  "2|KEY|prefs get"
  "2|--type|prefs set k v --type bool"
  "2|FILE|tree check"
  "2|--object|tree check $work/tree.xml --scene desert"
  "2|DIR|check-content $work/missing"
  "2|subcommand|"
  "2|nope|nope"
)

for row in "${cases[@]}"; do
  IFS='|' read -r want needle args <<<"$row"
  eval "set -- $args"
  "$vantor" "$@" >"$work/out" 2>"$work/err"
  got=$?
  where="$work/err"
  [ "$want" = 0 ] && where="$work/out"
  if [ "$got" != "$want" ]; then
    echo "FAIL vantor $args: exit $got, expected $want"; cat "$work/err"; failures=$((failures + 1))
  elif ! grep -qF -- "$needle" "$where"; then
    echo "FAIL vantor $args: output lacks '$needle'"; cat "$where"; failures=$((failures + 1))
  elif [ -e "$VANTOR_PREFS_DB" ] || [ -e "$HOME" ] || [ -e "$XDG_DATA_HOME" ]; then
    echo "FAIL vantor $args: touched the preference store"; failures=$((failures + 1))
    rm -rf "$VANTOR_PREFS_DB" "$HOME" "$XDG_DATA_HOME"
  fi
done

# The largest seed and a zero duration are accepted; runs name their store.
if ! "$vantor" run --seed 4294967295 --max-seconds 0 >"$work/out" 2>"$work/err"; then
  echo "FAIL: run --seed 4294967295 --max-seconds 0 refused"; cat "$work/err"; failures=$((failures + 1))
elif ! grep -qF "$VANTOR_PREFS_DB" "$work/err"; then
  echo "FAIL: run does not say which store it uses"; cat "$work/err"; failures=$((failures + 1))
fi

# Without a display, play says why it runs headless.
expected="no display"
[ "$has_window" = 1 ] || expected="no window front end in this build"
env -u DISPLAY -u WAYLAND_DISPLAY "$vantor" play --max-seconds 0.1 >"$work/out" 2>"$work/err"
if ! head -1 "$work/out" | grep -qF "headless run ($expected"; then
  echo "FAIL: headless play does not say '$expected'"; cat "$work/out" "$work/err"; failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "ok: ${#cases[@]} argument cases"
exit $((failures > 0))
