#!/bin/bash
# Prints what the native cpureport (no sanitizers) takes for the report of a generated
# 1,024-processor dump (4 packages x 128 cores x 2 threads, scripts/make-server-dump.py):
# wall time and peak memory of each output form, then the report benchmarks (16 and 32
# processors, goal under 1 ms each; 1,024 processors, goal under 1 s). Figures only: the
# machine is shared, so nothing here passes or fails on a time.
#   scripts/measure-cpureport.sh [build folder, default build/native]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/native}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$here/scripts/make-server-dump.py" 4 128 > "$scratch/dump.txt"
echo "dump: $(wc -c < "$scratch/dump.txt") bytes, 1024 processors"
for form in text --tsv --json; do
  args=(--dump "$scratch/dump.txt")
  [ "$form" = text ] || args=("$form" "${args[@]}")
  /usr/bin/time -f "%e %M" -o "$scratch/time" "$build/cpureport" "${args[@]}" > "$scratch/out"
  read -r seconds kilobytes < "$scratch/time"
  printf '%-6s %6s s  %7s KB peak  %9s bytes out\n' "$form" "$seconds" "$kilobytes" "$(wc -c < "$scratch/out")"
done
"$build/bench/zembra_bench" --benchmark_filter='BM_ReportOf'
