#!/usr/bin/env bash
# Draws the application icon (a strip chart with a load bar) into res/Zembra.ico: each
# size drawn from the same shapes at its own scale (no picture scaled up), from the
# small icons of the tray and title bars to 256 pixels, and the sizes the About box
# shows its 81-pixel picture at: 100, 125, 150 and 200 % (81, 101, 122, 162). The
# large sizes are stored PNG-compressed.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sizes=(16 20 24 32 40 48 64 81 96 101 122 128 162 256)
draw() {  # SIZE OUT: the 48-unit design at SIZE pixels
  local s=$1 k
  k=$(awk -v s="$s" 'BEGIN { printf "%.4f", s / 48 }')
  p() { awk -v k="$k" -v v="$1" 'BEGIN { printf "%.2f", v * k }'; }
  local w2 w3 r
  w2=$(awk -v k="$k" 'BEGIN { w = 2 * k; if (w < 1) w = 1; printf "%.2f", w }')
  w3=$(awk -v k="$k" 'BEGIN { w = 3 * k; if (w < 1.2) w = 1.2; printf "%.2f", w }')
  convert -size "${s}x${s}" xc:none \
    -fill '#FFFFFF' -stroke '#000080' -strokewidth "$w2" \
    -draw "roundrectangle $(p 1),$(p 1) $(p 46),$(p 46) $(p 6),$(p 6)" \
    -fill none -stroke '#000080' -strokewidth "$w3" -draw 'stroke-linejoin round' -draw 'stroke-linecap round' \
    -draw "polyline $(p 5),$(p 36) $(p 12),$(p 28) $(p 18),$(p 32) $(p 25),$(p 14) $(p 31),$(p 22) $(p 36),$(p 10)" \
    -stroke '#A6CAF0' -strokewidth "$w3" -draw "line $(p 5),$(p 40) $(p 36),$(p 40)" \
    -stroke none -fill '#000080' -draw "rectangle $(p 39),$(p 18) $(p 43),$(p 43)" \
    "PNG32:$2"
}
files=()
for s in "${sizes[@]}"; do
  draw "$s" "$tmp/$s.png"
  files+=("$tmp/$s.png")
done
# One icon file, each size a PNG entry (read by Windows since Vista, and by Wine).
python3 - res/Zembra.ico "${files[@]}" <<'PY'
import struct, sys
out, pngs = sys.argv[1], sys.argv[2:]
blobs = [open(f, "rb").read() for f in pngs]
sizes = [struct.unpack(">II", b[16:24]) for b in blobs]
head = struct.pack("<HHH", 0, 1, len(blobs))
offset = 6 + 16 * len(blobs)
entries = b""
for (w, h), b in zip(sizes, blobs):
    entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(b), offset)
    offset += len(b)
open(out, "wb").write(head + entries + b"".join(blobs))
PY
identify res/Zembra.ico
