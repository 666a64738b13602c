#!/usr/bin/env bash
# Draws the manual's pictures twice, from different folders with different temporary folders, and
# checks that they look the same: nothing of the building machine (its folders, its drives) shows.
#   SamePictures.sh MANUAL_TOOL
set -euo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for n in 1 2; do
  mkdir -p "$work/place$n/deeper$n" "$work/tmp$n" "$work/out$n"
  (cd "$work/place$n/deeper$n" &&
    TMPDIR="$work/tmp$n" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
      "$tool" pictures "$work/out$n") || fail "the pictures were not drawn"
done
count=0
for pdf in "$work"/out1/*.pdf; do
  name=$(basename "$pdf" .pdf)
  [ -f "$work/out2/$name.pdf" ] || fail "second drawing lacks $name"
  pdftoppm -r 48 -png "$pdf" "$work/a-$name"
  pdftoppm -r 48 -png "$work/out2/$name.pdf" "$work/b-$name"
  cmp -s "$work/a-$name-1.png" "$work/b-$name-1.png" || fail "the picture $name differs between the two drawings"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "no pictures"
echo "$count pictures, the same from both folders"
