#!/usr/bin/env bash
# The whole game loop through the program: `play --headless --script` from
# the menu, with coins set in the store first; the report names the scenes
# visited and the store holds the purchase the script made.
set -euo pipefail
vantor="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_SOURCE_DIR="$2"
export VANTOR_PREFS_DB="$work/p.db"

"$vantor" prefs set _countConins 600 > /dev/null 2>&1
"$vantor" play --headless --script "$2/tests/cli/game_loop.txt" > "$work/out.txt" 2>/dev/null
grep -qx "scenes: menu -> desert -> desert -> menu" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
grep -qx "  guns turret minigun" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
[ "$("$vantor" prefs get _isBuyMinigun 2>/dev/null)" = 1 ]
[ "$("$vantor" prefs get admob_count 2>/dev/null)" = 1 ]  # one retry counted

# A script with a fault is refused before anything plays.
printf 'wait 1\nfly away\n' > "$work/bad.txt"
if "$vantor" play --headless --script "$work/bad.txt" > /dev/null 2> "$work/err.txt"; then exit 1; fi
grep -q "bad.txt:2: unknown command \"fly\"" "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
echo "ok: $(head -1 "$work/out.txt")"
