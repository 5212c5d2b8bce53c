#!/usr/bin/env bash
# Sets up, builds and starts Zembra (32-bit build) under Wine on the current X display.
# Without a display it starts a virtual one, saves a screenshot of the running widget
# after a few seconds to build/zembra-screenshot.png, and stops again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh || exit 1
cmake --preset win32 >/dev/null || exit 1
cmake --build --preset win32 -j "$(nproc)" --target Zembra || exit 1

prefix="$root/build/win32/wineprefix"
scripts/wine-prefix.sh "$prefix" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rundir="$root/build/run"
mkdir -p "$rundir"
cp build/win32/Zembra.exe build/win32/*.txt "$rundir/" 2>/dev/null

if [ -n "${DISPLAY:-}" ]; then
  echo "Zembra runs on $DISPLAY; settings go to $rundir/Zembra.ini"
  cd "$rundir" && exec /usr/lib/wine/wine Zembra.exe
fi

read -r DISPLAY xvfb_pid < <(scripts/xvfb-start.sh "$root/build/xkb")
export DISPLAY
# A desktop to see through the widget's background.
convert -size 1920x1080 gradient:'#3a6186-#89253e' "$rundir/desktop.png" &&
  display -window root "$rundir/desktop.png"
(cd "$rundir" && exec /usr/lib/wine/wine Zembra.exe) &
zpid=$!
sleep 6
shot="$root/build/zembra-screenshot.png"
import -window root -display "$DISPLAY" "$shot" && echo "screenshot: $shot"
kill "$zpid" 2>/dev/null
/usr/lib/wine/wineserver -k 2>/dev/null
wait "$zpid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
