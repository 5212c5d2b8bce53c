#!/usr/bin/env bash
# Sets up, builds and starts Zembra (32-bit build) under Wine on the current X display.
# Without a display it starts a virtual one, saves a screenshot of the running widget
# after a few seconds to build/zembra-screenshot.png, stops again and exits 0.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
bash scripts/bootstrap.sh || exit 1
cmake --preset win32 >/dev/null || exit 1
cmake --build --preset win32 -j "$(nproc)" --target Zembra || exit 1

build=$root/build/win32
had_display=${DISPLAY:-}
. "$root/scripts/wine-session.sh"
rundir="$root/build/run"
mkdir -p "$rundir"
cp "$build/Zembra.exe" "$build"/*.txt "$rundir/" 2>/dev/null

if [ -n "$had_display" ]; then
  echo "Zembra runs on $DISPLAY; settings go to $rundir/Zembra.ini"
  cd "$rundir" || exit 1
  exec "$loader" Zembra.exe
fi

# A desktop to see through the widget's background.
convert -size 1920x1080 gradient:'#3a6186-#89253e' "$rundir/desktop.png" &&
  display -window root "$rundir/desktop.png"
(cd "$rundir" && exec "$loader" Zembra.exe) &
zpid=$!
sleep 6
shot="$root/build/zembra-screenshot.png"
rc=0
import -window root -display "$DISPLAY" "$shot" && echo "screenshot: $shot" || rc=1
kill "$zpid" 2>/dev/null
"$wine_dir/wineserver" -k 2>/dev/null
wait "$zpid" 2>/dev/null
# The virtual display was started by xvfb-start.sh, not by this shell: it cannot be
# waited for, so it is stopped by its PID and watched until it is gone (at most 5 s).
kill "$xvfb_pid" 2>/dev/null
for _ in $(seq 50); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
exit $rc
