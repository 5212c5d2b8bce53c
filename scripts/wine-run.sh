#!/usr/bin/env bash
# The cross-compiling emulator of the Windows builds: runs a program under Wine in the
# build's own prefix, on the caller's display or, without one, on a private Xvfb.
# Usage: wine-run.sh LOADER PREFIX PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
loader=$1; prefix=$2; shift 2
. "$here/wine-dir.sh"
"$here/wine-prefix.sh" "$prefix" || exit 125
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$here/xvfb-start.sh" "$(dirname "$prefix")/xkb")
  export DISPLAY
fi
# The first program of a session starts Wine's services, which would inherit and hold
# the caller's output pipes; start them here with nothing attached.
"$loader" cmd /c exit </dev/null >/dev/null 2>&1
"$loader" "$@"
rc=$?
if [ -n "$xvfb_pid" ]; then
  WINEPREFIX=$prefix $wine_dir/wineserver -k 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
fi
exit $rc
