#!/usr/bin/env bash
# End to end through the program itself: two headless runs with the same seed
# print the same summary, end in an allowed way, and leave the coins and the
# best count they report in the preference store.
set -euo pipefail
vantor="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_SOURCE_DIR="$2"

VANTOR_PREFS_DB="$work/a.db" "$vantor" run --seed 7 --max-seconds 30 > "$work/a.txt" 2>/dev/null
VANTOR_PREFS_DB="$work/b.db" "$vantor" run --seed 7 --max-seconds 30 > "$work/b.txt" 2>/dev/null
diff "$work/a.txt" "$work/b.txt"

field() { sed -n "s/^$1: //p" "$work/a.txt"; }
case "$(field ended)" in
  wrecked|stuck|"killed by a trigger"|"killed by a zombie"|"time limit") ;;
  *) echo "unexpected ending: $(field ended)"; exit 1 ;;
esac
[ "$(field level)" = desert ]
coins=$("$vantor" prefs get _countConins --db "$work/a.db")
best=$("$vantor" prefs get _countHits --db "$work/a.db")
[ "$coins" = "$(field 'coin balance')" ] || { echo "store has $coins coins, summary $(field 'coin balance')"; exit 1; }
[ "$best" = "$(field 'best count')" ] || { echo "store has best $best, summary $(field 'best count')"; exit 1; }
echo "ok: $(field ended) after $(field 'driving time'), $(field hits) hits, $coins coins"
