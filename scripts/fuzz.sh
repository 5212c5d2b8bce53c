#!/usr/bin/env bash
# Runs the fuzz targets for as long as asked, each on a corpus kept under
# build/fuzz-corpus/<target> (new inputs are added to it run after run; the seeds made
# from the tests' fixtures are read beside it). Inputs that make a target fail land in
# build/fuzz-artifacts/<target>/, and the script exits non-zero.
#
#   scripts/fuzz.sh [-t SECONDS] [TARGET...]    targets: settings perfdata perfgroups cpudump cpujson (default all)
#
# All targets named run at the same time, one process each; -t is each one's time
# (default 60). A found input replays with build/fuzz/fuzz/fuzz_<target> <file>.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=60
all=(settings perfdata perfgroups cpudump cpujson)
usage() { echo "usage: $0 [-t SECONDS] [${all[*]}]..." >&2; exit 2; }
while getopts "t:h" opt; do
  case $opt in
    t) [[ $OPTARG =~ ^[0-9]+$ && $OPTARG -gt 0 ]] || usage; seconds=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "$0: no fuzz target '$t'" >&2; usage; }
done

bash scripts/bootstrap.sh || exit 1
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz -j 6 || exit 1

bin=build/fuzz/fuzz
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz-corpus/$t" "build/fuzz-artifacts/$t"
  echo "== fuzz $t for ${seconds}s: corpus build/fuzz-corpus/$t, log build/fuzz-artifacts/$t.log"
  "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz-artifacts/$t/" "build/fuzz-corpus/$t" "$bin/seeds/$t" \
    >"build/fuzz-artifacts/$t.log" 2>&1 &
  pids+=($!)
done
# The runs end by themselves; an interrupted script stops the ones it started.
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done' INT TERM

rc=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    status=ok
  else
    status="FAULT (see build/fuzz-artifacts/$t.log)"
    rc=1
  fi
  runs=$(grep -Eo 'number_of_executed_units: [0-9]+' "build/fuzz-artifacts/$t.log" | grep -Eo '[0-9]+$')
  echo "$t: $status, ${runs:-?} inputs run, corpus $(ls "build/fuzz-corpus/$t" | wc -l) files"
done
exit $rc
