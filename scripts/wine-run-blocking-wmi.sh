#!/usr/bin/env bash
# Runs a program under Wine in a scratch prefix where the WMI locator is replaced by an
# automation object that blocks in every call (tests/fakes/BlockingAutomation_win.cpp).
# The scratch prefix is a hard-linked copy of the build's prefix (its top-level files,
# the registry among them, copied for real, so the build's prefix stays as it was) and
# is deleted afterwards: other tests keep the real WMI.
# Usage: wine-run-blocking-wmi.sh LOADER PREFIX VIEW(32|64) SERVER.dll PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
loader=$1; base=$2; view=$3; server=$4; shift 4
clsid='{6FAE5EE1-52B4-415D-B0C2-D8E1FE580E81}'  # tests/fakes/BlockingAutomation.h
wineserver=/usr/lib/wine/wineserver

"$here/wine-prefix.sh" "$base" || exit 125
scratch=$(mktemp -d "$(dirname "$base")/blocking-wmi.XXXXXX") || exit 125
cleanup() {
  WINEPREFIX=$scratch "$wineserver" -k 2>/dev/null
  rm -rf "$scratch" "$scratch.lock"
}
trap cleanup EXIT
rmdir "$scratch" && "$here/wine-scratch-prefix.sh" "$base" "$scratch" || exit 125

reg() {
  local out
  out=$(WINEPREFIX=$scratch WINEDEBUG=-all /usr/lib/wine/wine64 reg add "$@" "/reg:$view" /f 2>&1) ||
    { echo "reg add $* failed: $out" >&2; exit 125; }
}
# Wine's services start with the prefix's first program; let them settle first.
WINEPREFIX=$scratch WINEDEBUG=-all "$loader" cmd /c exit </dev/null >/dev/null 2>&1
dll=$(WINEPREFIX=$scratch WINEDEBUG=-all /usr/lib/wine/wine64 winepath -w "$server" 2>/dev/null)
[ -n "$dll" ] || { echo "no Windows path for $server" >&2; exit 125; }
reg 'HKLM\Software\Classes\WbemScripting.SWbemLocator\CLSID' /ve /d "$clsid"
for root in 'HKCU\Software\Classes\CLSID' 'HKCR\CLSID'; do
  reg "$root\\$clsid\\InprocServer32" /ve /d "$dll"
  reg "$root\\$clsid\\InprocServer32" /v ThreadingModel /d Both
done
# The clock-speed thread asks the power information first; without it, it comes to WMI.
reg 'HKCU\Software\Wine\AppDefaults\Zembra.exe\DllOverrides' /v powrprof /d ''
# The registry reaches the disk only when the prefix's server ends.
WINEPREFIX=$scratch "$wineserver" -w

ZEMBRA_BLOCKING_WMI=1 "$here/wine-run.sh" "$loader" "$scratch" "$@"
