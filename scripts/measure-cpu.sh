#!/usr/bin/env bash
# What the widget makes the system spend, side by side in one run on one display: each
# subject with its whole process tree (the program, its own wineserver, and Wine's helper
# processes, explorer.exe among them, which draws the notification area), as per cent of
# one core over the measuring period:
#   Zembra at Rate 500 and at Rate 100, and at Rate 100 (its fastest) with GraphLength 80 and 65535,
#   an idle layered Wine window of the widget's size (the floor that Wine itself costs),
#   and conky with a processor and a memory graph at 0.5 s when it is installed.
# Every Wine subject runs in a prefix of its own (a hard-linked copy of the build's, its
# .reg files copied for real, deleted afterwards) under a child subreaper of its own, so
# daemons it starts count to it (scripts/measure-cpu-tree.py).
# Uses a Windows build directory (default build/win32) with Zembra.exe and idle_window.exe
# built; runs on the current display or a private Xvfb. The machine's load average is
# printed before and after: other work on it shows in the figures.
# Usage: scripts/measure-cpu.sh [BUILD_DIR] [SECONDS]
# ZEMBRA_MEASURE_SETTINGS adds lines to the [General] section of every Zembra subject's
# settings file, e.g. 'ThickerGraph=0' or 'HideTrayWhenVisible=1' (several separated by
# blanks), to see what each part of the work costs. ZEMBRA_MEASURE_BASELINE names another
# Zembra.exe (an earlier build, copied aside) that runs at Rate 500 and Rate 100 in the
# same run, so that a change is measured side by side under the same load.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd) || exit 1
seconds=${2:-60}
settle=${ZEMBRA_MEASURE_SETTLE:-15}
for exe in Zembra.exe idle_window.exe; do
  [ -f "$build/$exe" ] || { echo "measure-cpu: $build/$exe is not built" >&2; exit 1; }
done
. "$root/scripts/wine-session.sh"
# The build's prefix made up to date once, before it is copied; its server is given a
# while to end and write the registry (one kept running by a test run does not end, and
# the files it last wrote are good enough to copy).
"$loader" cmd /c exit </dev/null >/dev/null 2>&1
timeout 10 "$wine_dir/wineserver" -w 2>/dev/null
scratch=$(mktemp -d "$build/measure-cpu.XXXX")

cleanup() {
  rm -rf "$scratch"
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

# A prefix of its own for subject $1: hard links to the build's, the registry files
# (which Wine rewrites in place) copied for real.
own_prefix() {
  local p=$scratch/$1/prefix
  mkdir -p "$scratch/$1"
  "$root/scripts/wine-scratch-prefix.sh" "$prefix" "$p" && echo "$p"
}

subjects=()
# $1 name, $2 label, $3 x, $4 y, further arguments: [General] lines.
zembra_subject() {
  local name=$1 label=$2 x=$3 y=$4
  shift 4
  local p
  p=$(own_prefix "$name")
  cp "$build/Zembra.exe" "$scratch/$name/"
  {
    printf '[General]\r\nFirstLaunch=0\r\n'
    for line in "$@" ${ZEMBRA_MEASURE_SETTINGS:-}; do printf '%s\r\n' "$line"; done
    printf '[Location]\r\nPosX=%s\r\nPosY=%s\r\n' "$x" "$y"
  } >"$scratch/$name/Zembra.ini"
  subjects+=("$label|wine|$scratch/$name|$p|Zembra.exe|$loader $scratch/$name/Zembra.exe")
}

p=$(own_prefix idle)
cp "$build/idle_window.exe" "$scratch/idle/"
subjects+=("idle layered window|wine|$scratch/idle|$p|idle_window.exe|$loader $scratch/idle/idle_window.exe")
baseline=${ZEMBRA_MEASURE_BASELINE:-}
if [ -n "$baseline" ] && [ ! -f "$baseline" ]; then
  echo "measure-cpu: $baseline is not there" >&2
  exit 1
fi
zembra_subject r500 "Zembra Rate 500" 40 40 Rate=500
zembra_subject r100 "Zembra Rate 100" 340 40 Rate=100
zembra_subject g80 "Zembra Rate 100, GraphLength 80" 640 40 Rate=100 GraphLength=80
zembra_subject g65535 "Zembra Rate 100, GraphLength 65535" 940 40 Rate=100 GraphLength=65535
if [ -n "$baseline" ]; then
  zembra_subject b500 "baseline Rate 500" 40 240 Rate=500
  cp "$baseline" "$scratch/b500/Zembra.exe"
  zembra_subject b100 "baseline Rate 100" 340 240 Rate=100
  cp "$baseline" "$scratch/b100/Zembra.exe"
fi
if command -v conky >/dev/null; then
  mkdir -p "$scratch/conky"
  cat >"$scratch/conky/conky.conf" <<'EOF'
conky.config = {
  out_to_x = true, own_window = true, own_window_type = 'normal',
  alignment = 'bottom_left', gap_x = 40, gap_y = 40, minimum_width = 250,
  update_interval = 0.5, double_buffer = true, use_xft = false,
  background = false, out_to_console = false,
}
conky.text = [[
CPU ${cpu}% ${cpugraph 30,240}
RAM ${memperc}% ${memgraph 30,240}
]]
EOF
  subjects+=("conky, CPU and memory graphs at 0.5 s|plain|$scratch/conky||conky|conky -c $scratch/conky/conky.conf")
fi

echo "CPU time over $seconds s after $settle s to settle, $(basename "$build"), $(nproc) processors${ZEMBRA_MEASURE_SETTINGS:+, with $ZEMBRA_MEASURE_SETTINGS}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/scripts/measure-cpu-tree.py" "$settle" "$seconds" "${subjects[@]}"
status=$?
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
