#!/usr/bin/env bash
# The widget's own CPU time over a measuring period at Rate 500 and at Rate 100, as a
# fraction of one core, beside the same figure for an idle layered Wine window (the floor
# that Wine itself costs). Uses a Windows build directory (default build/win32) with
# Zembra.exe and idle_window.exe built; runs on the current display or a private Xvfb.
# Usage: scripts/measure-cpu.sh [BUILD_DIR] [SECONDS]
# ZEMBRA_MEASURE_SETTINGS adds lines to the [General] section of the settings file, e.g.
# 'ThickerGraph=0' or 'HideTrayWhenVisible=1' (several separated by blanks), to see what
# each part of the work costs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd) || exit 1
seconds=${2:-60}
. "$root/scripts/wine-session.sh"
$wine_dir/wineserver -p 2>/dev/null
"$loader" cmd /c exit </dev/null >/dev/null 2>&1
ticks=$(getconf CLK_TCK)
scratch=$(mktemp -d "$build/measure-cpu.XXXX")

# utime + stime of a process in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The Linux process of a Windows program started by the loader ($1: loader pid, $2: exe name).
find_program() {
  for _ in $(seq 1 100); do
    for p in $(pgrep -f "$2" 2>/dev/null); do
      [ "$(awk '{print $4}' /proc/$p/stat 2>/dev/null)" = "$1" ] && { echo "$p"; return; }
      [ "$p" = "$1" ] && { echo "$p"; return; }
    done
    sleep 0.1
  done
}

# This prefix's wineserver: its working directory is named after the prefix's device and
# inode, which tells it from the servers of other prefixes.
server_pid() {
  local id
  id=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
  for p in $(pgrep -x wineserver64 2>/dev/null) $(pgrep -x wineserver 2>/dev/null); do
    case "$(readlink "/proc/$p/cwd" 2>/dev/null)" in *"$id") echo "$p"; return ;; esac
  done
  echo 0
}

# Measures one program: $1 label, $2 exe path (in $scratch), $3 settle seconds.
measure() {
  local label=$1 exe=$2 settle=$3
  (cd "$scratch" && exec "$loader" "$exe" </dev/null >/dev/null 2>&1) &
  local launcher=$!
  local pid
  pid=$(find_program "$launcher" "$(basename "$exe")")
  [ -z "$pid" ] && pid=$launcher
  sleep "$settle"
  local t0 w0 e0
  t0=$(cpu_ticks "$pid")
  w0=$(cpu_ticks "$(server_pid)")
  sleep "$seconds"
  local t1 w1
  t1=$(cpu_ticks "$pid")
  w1=$(cpu_ticks "$(server_pid)")
  kill "$pid" 2>/dev/null
  kill "$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  awk -v l="$label" -v d=$((t1 - t0)) -v w=$((w1 - w0)) -v s="$seconds" -v hz="$ticks" \
    'BEGIN { printf "%-34s %6d ticks  %7.3f %% of one core   (wineserver meanwhile %d ticks)\n", l, d, 100 * d / hz / s, w }'
}

cp "$build/Zembra.exe" "$build/idle_window.exe" "$scratch/"
echo "CPU time over $seconds s ($ticks ticks per second), $(basename "$build")${ZEMBRA_MEASURE_SETTINGS:+, with $ZEMBRA_MEASURE_SETTINGS}"
measure "idle layered Wine window" "$scratch/idle_window.exe" 3
for rate in 500 100; do
  {
    printf '[General]\r\nFirstLaunch=0\r\nRate=%s\r\n' "$rate"
    for line in ${ZEMBRA_MEASURE_SETTINGS:-}; do printf '%s\r\n' "$line"; done
  } >"$scratch/Zembra.ini"
  measure "Zembra at Rate $rate" "$scratch/Zembra.exe" 5
done

rm -rf "$scratch"
$wine_dir/wineserver -k 2>/dev/null
if [ -n "$xvfb_pid" ]; then
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
fi
exit 0
