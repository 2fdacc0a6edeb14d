#!/usr/bin/env bash
# Headless commands do not load the window front end's libraries (SDL,
# OpenGL, OpenAL and what they pull in): the dynamic loader lists every
# file it opens.
set -euo pipefail
vantor="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOR_SOURCE_DIR="$2"

LD_DEBUG=files VANTOR_PREFS_DB="$work/a.db" "$vantor" run --seed 3 --max-seconds 1 2> "$work/loaded.txt" > /dev/null
grep -q "file=libBulletDynamics" "$work/loaded.txt" || { echo "LD_DEBUG listed nothing"; exit 1; }
if grep -E "file=(libSDL2|libOpenGL|libopenal|libX11|libvantor_window)" "$work/loaded.txt"; then
  echo "a headless run loaded the window front end's libraries"
  exit 1
fi
# Nor does play on a machine without a display (it plays headless).
env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files VANTOR_PREFS_DB="$work/b.db" "$vantor" play --max-seconds 1 \
  2> "$work/play.txt" > /dev/null
if grep -E "file=(libSDL2|libOpenGL|libopenal|libX11|libvantor_window)" "$work/play.txt"; then
  echo "play without a display loaded the window front end's libraries"
  exit 1
fi
echo "ok: a headless run loads $(grep -c 'calling init:' "$work/loaded.txt") libraries"
