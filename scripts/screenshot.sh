#!/usr/bin/env bash
# Takes a picture of the running widget: starts Zembra from a Windows build in a scratch
# folder on the current display (or a private Xvfb), over a coloured desktop so that the
# see-through background shows, with the mouse over it so that the control buttons show;
# saves a PNG of the widget and its surroundings and stops the program by its PID.
# With DPI, the screen has that DPI (a scratch prefix, deleted afterwards). THEME is the
# colour theme the widget takes (Classic, Light, Dark, System; none: the settings file's
# default), WALLPAPER the desktop behind it: a light or a dark one (default: a gradient of
# blue and red). ZEMBRA_SHOT_INI, when set, is the whole settings file (CRLF as \r\n).
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png] [DPI] [THEME] [light|dark]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd) || exit 1
out=${2:-$root/docs/widget.png}
dpi=${3:-96}
theme=${4:-}
wallpaper=${5:-}
. "$root/scripts/screenshot-session.sh"
px() { echo $(( ($1 * dpi + 48) / 96 )); }
if [ -n "$xvfb_pid" ]; then
  # A desktop to see through the widget's background (a private display only).
  case "$wallpaper" in
    light) colours='#f4f1ea-#c9d6df' ;;
    dark) colours='#1b2430-#3b2838' ;;
    *) colours='#3a6186-#89253e' ;;
  esac
  convert -size 1920x1080 gradient:"$colours" "$build/screenshot-desktop.png" &&
    display -window root "$build/screenshot-desktop.png"
fi
# Two processor lines and the memory line, at a fixed place.
ini='[General]\r\nFirstLaunch=0\r\nRate=250\r\nDisplayEachCPU=1\r\n[Location]\r\nPosX=400\r\nPosY=300\r\n'
[ -n "$theme" ] && ini="$ini[Colors]\r\nTheme=$theme\r\n"
start_zembra "${ZEMBRA_SHOT_INI:-$ini}"
# Along the chart's top grid line, which is always drawn: the buttons appear.
gy=$((300 + $(px 31)))
for dy in -2 -1 0 1 2; do xdotool mousemove $((500 + 10 * dy)) $((gy + dy)) && sleep 0.2; done
xdotool mousemove 540 "$gy" && sleep 1
mkdir -p "$(dirname "$out")"
import -window root -crop "$(( $(px 250) + 40 ))x$(( $(px 105) + 40 ))+380+280" +repage "$out" &&
  echo "screenshot: $out"
end_session
exit 0
