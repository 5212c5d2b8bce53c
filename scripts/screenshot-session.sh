# Sourced by the picture scripts (screenshot.sh, screenshot-windows.sh): the Wine session
# of a Windows build at a DPI, Zembra started in a scratch folder, and the end of it all.
# Needs $root, $build and $dpi; leaves $zpid, $scratch and $prefix for the caller.
. "$root/scripts/wine-session.sh"
if [ "$dpi" != 96 ]; then
  prefix=$("$root/scripts/wine-dpi-prefix.sh" "$prefix" "$dpi") || exit 1
  export WINEPREFIX=$prefix
fi

# Starts Zembra in a scratch folder whose settings file holds $1 (CRLF lines), waits for
# it to be running, and sets $zpid.
start_zembra() {
  "$loader" cmd /c exit </dev/null >/dev/null 2>&1
  scratch=$(mktemp -d "$build/screenshot.XXXX")
  cp "$build/Zembra.exe" "$scratch/"
  printf '%b' "$1" >"$scratch/Zembra.ini"
  (cd "$scratch" && exec "$loader" Zembra.exe </dev/null >/dev/null 2>&1) &
  zpid=$!
  sleep 8
}

# Stops the program by its PID, then the prefix's server and a private display, and
# deletes what was made for the pictures.
end_session() {
  kill "$zpid" 2>/dev/null
  wait "$zpid" 2>/dev/null
  WINEPREFIX=$prefix $wine_dir/wineserver -k 2>/dev/null
  rm -rf "$scratch"
  [ "$dpi" != 96 ] && rm -rf "$prefix" "$prefix.lock"
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
