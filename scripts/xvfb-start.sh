#!/usr/bin/env bash
# Starts a private Xvfb (1920x1080x24) whose keyboard map lets Ctrl+Alt+F1..F12 reach
# programs (stock Xvfb takes them for switching virtual terminals).
# Prints "DISPLAY PID" on standard output; the caller stops it by that PID.
set -euo pipefail
scratch=${1:-${TMPDIR:-/tmp}/zembra-xkb}
if [ ! -f "$scratch/.ready" ]; then
  mkdir -p "$scratch"
  tmp=$(mktemp -d "$scratch.XXXX")
  cp -r /usr/share/X11/xkb/. "$tmp/"
  sed -i 's/srvr_ctrl(fkey2vt)/srvr_ctrl(no_srvr_keys)/g' "$tmp/symbols/pc"
  # Another caller may have finished first; either copy is good.
  if [ ! -f "$scratch/.ready" ]; then
    cp -r "$tmp/." "$scratch/" && touch "$scratch/.ready"
  fi
  rm -rf "$tmp"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -xkbdir "$scratch" 3>"$fifo" >/dev/null 2>&1 &
pid=$!
read -r num <"$fifo"
rm -f "$fifo"
echo ":$num $pid"
