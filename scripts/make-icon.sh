#!/usr/bin/env bash
# Draws the application icon (a strip chart with a load bar) into res/Zembra.ico.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
tmp=$(mktemp -d)
convert -size 48x48 xc:none \
  -fill '#FFFFFF' -stroke '#000080' -strokewidth 2 -draw 'roundrectangle 1,1 46,46 6,6' \
  -fill none -stroke '#000080' -strokewidth 3 -draw 'polyline 5,36 12,28 18,32 25,14 31,22 36,10' \
  -stroke '#A6CAF0' -strokewidth 3 -draw 'line 5,40 36,40' \
  -stroke none -fill '#000080' -draw 'rectangle 39,18 43,43' \
  "$tmp/48.png"
convert "$tmp/48.png" -resize 32x32 "$tmp/32.png"
convert "$tmp/48.png" -resize 16x16 "$tmp/16.png"
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" res/Zembra.ico
rm -rf "$tmp"
