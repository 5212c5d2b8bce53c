#!/usr/bin/env bash
# Takes a picture of the running widget: starts Zembra from a Windows build in a scratch
# folder on the current display (or a private Xvfb), over a coloured desktop so that the
# see-through background shows, with the mouse over it so that the control buttons show;
# saves a PNG of the widget and its surroundings and stops the program by its PID.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd) || exit 1
out=${2:-$root/docs/widget.png}
. "$root/scripts/wine-session.sh"
if [ -n "$xvfb_pid" ]; then
  # A desktop to see through the widget's background (a private display only).
  convert -size 1920x1080 gradient:'#3a6186-#89253e' "$build/screenshot-desktop.png" &&
    display -window root "$build/screenshot-desktop.png"
fi
"$loader" cmd /c exit </dev/null >/dev/null 2>&1

scratch=$(mktemp -d "$build/screenshot.XXXX")
cp "$build/Zembra.exe" "$scratch/"
# Two processor lines and the memory line, at a fixed place.
printf '[General]\r\nFirstLaunch=0\r\nRate=250\r\nDisplayEachCPU=1\r\n[Location]\r\nPosX=400\r\nPosY=300\r\n' \
  >"$scratch/Zembra.ini"
(cd "$scratch" && exec "$loader" Zembra.exe </dev/null >/dev/null 2>&1) &
zpid=$!
sleep 8
# Along the chart's top grid line, which is always drawn: the buttons appear.
xdotool mousemove 500 330 && sleep 0.3 && xdotool mousemove 520 331 && sleep 0.3 && xdotool mousemove 540 330 && sleep 1
mkdir -p "$(dirname "$out")"
import -window root -crop 290x145+380+280 +repage "$out" && echo "screenshot: $out"
kill "$zpid" 2>/dev/null
wait "$zpid" 2>/dev/null
WINEPREFIX=$prefix $wine_dir/wineserver -k 2>/dev/null
rm -rf "$scratch"
if [ -n "$xvfb_pid" ]; then
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
fi
exit 0
