#!/usr/bin/env bash
# The tree editor in a real window under a virtual display, on a copy of the
# test track's knife tree: a cut, two adds and a paste through the menus
# change the saved file, and the step key runs one tick.
set -euo pipefail
vantor="$1"
export VANTOR_SOURCE_DIR="$2"
if [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run >/dev/null; then
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2/content/text/knifes_blade0.xml" "$work/tree.xml"
cat > "$work/script" <<'STEPS'
wait 3
click options 0
wait 2
pick Cut
wait 1.3s
wait 2
click add -
wait 2
pick Selector
wait 2
insert - 0
wait 1.3s
click add 0
wait 2
pick Paste
wait 2
insert 0 0
wait 3
key F10
wait 3
quit
STEPS
run=("$vantor" edit-tree "$work/tree.xml" --scene test_track --object Car/knifes/left)
export VANTOR_EDITOR_SCRIPT="$work/script" VANTOR_PREFS_DB="$work/prefs.db"
if [ -n "${DISPLAY:-}" ]; then
  out=$(timeout 60 "${run[@]}" 2>"$work/err") || { cat "$work/err"; exit 1; }
else
  out=$(timeout 60 xvfb-run -a -s "-screen 0 1024x640x24" "${run[@]}" 2>"$work/err") || { cat "$work/err"; exit 1; }
fi
echo "$out"
grep -q "edit-tree: 3 edits saved to $work/tree.xml, 1 ticks stepped" <<<"$out"
# root > selector > the pasted action, as the loader reads it back
"$vantor" tree check "$work/tree.xml" > "$work/check.txt"
tr -d '\r' < "$work/check.txt" | grep -A3 '^<root>' | tr -d ' ' > "$work/shape.txt"
diff - "$work/shape.txt" <<'TREE'
<root>
<selector>
<actionVoidcomponentName="Knifes"action="ActiveKnife0"/>
</selector>
TREE
