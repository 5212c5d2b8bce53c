#!/usr/bin/env bash
# Takes a picture of each side window (settings on each of its tabs, statistics, about,
# CPU information) beside the running widget, at one DPI: starts Zembra from a Windows
# build in a scratch folder on the current display (or a private Xvfb), opens each window
# through its menu command (tools/win/show_side_window), saves one PNG of the screen per
# window and stops the program by its PID. With a DPI other than 96 the screen has that DPI (a scratch
# prefix, deleted afterwards).
# Usage: scripts/screenshot-windows.sh [BUILD_DIR] [OUTPUT_DIR] [DPI]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd) || exit 1
out=${2:-$build/screenshots}
dpi=${3:-96}
. "$root/scripts/screenshot-session.sh"
start_zembra '[General]\r\nFirstLaunch=0\r\nRate=250\r\nDisplayEachCPU=1\r\n[Location]\r\nPosX=400\r\nPosY=300\r\n'
mkdir -p "$out"
# The windows open through their menu commands, posted by a small tool of the build.
side() { "$loader" "$build/show_side_window.exe" "$@" </dev/null >/dev/null 2>&1; sleep 1.5; }
# The window titled $2 alone when the display knows it by that name, else the screen.
shoot() {
  local id
  id=$(xdotool search --name "^$2\$" 2>/dev/null | tail -n 1)
  import -window "${id:-root}" "$out/$1-$dpi.png" && echo "screenshot: $out/$1-$dpi.png"
}
side open settings; shoot settings "Zembra - Settings"
for tab in 1 2 3; do side tab $tab; shoot settings-tab$tab "Zembra - Settings"; done
side hide
side open statistics; shoot statistics "Zembra - Statistics"; side hide
side open about; shoot about About; side hide
side open cpu; sleep 2; shoot cpu-information "CPU Information"; side hide
end_session
exit 0
