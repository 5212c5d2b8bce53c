#!/usr/bin/env bash
# Runs a program under Wine in a scratch prefix whose screen has another DPI
# (HKCU\Control Panel\Desktop LogPixels). The scratch prefix is a hard-linked copy of the
# build's prefix (its top-level files, the registry among them, copied for real, so the
# build's prefix stays as it was), has a wineserver of its own and is deleted afterwards.
# The program sees the DPI in ZEMBRA_TEST_DPI as well.
# Usage: wine-run-dpi.sh LOADER PREFIX DPI PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
loader=$1; base=$2; dpi=$3; shift 3
. "$here/wine-dir.sh"

"$here/wine-prefix.sh" "$base" || exit 125
scratch=$(mktemp -d "$(dirname "$base")/dpi$dpi.XXXXXX") || exit 125
cleanup() {
  WINEPREFIX=$scratch "$wine_dir/wineserver" -k 2>/dev/null
  rm -rf "$scratch" "$scratch.lock"
}
trap cleanup EXIT
rmdir "$scratch" && cp -al "$base" "$scratch" || exit 125
for f in "$base"/* "$base"/.[!.]*; do
  [ -f "$f" ] && { rm -f "$scratch/${f##*/}"; cp -p "$f" "$scratch/${f##*/}"; }
done
# The marker of a finished prefix came along: wine-run.sh does not build it again.
WINEPREFIX=$scratch WINEDEBUG=-all "$wine_dir/wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || { echo "reg add LogPixels failed" >&2; exit 125; }
# The registry reaches the disk only when the prefix's server ends; the program then
# starts a server of its own that reads the new DPI.
WINEPREFIX=$scratch "$wine_dir/wineserver" -w

ZEMBRA_TEST_DPI=$dpi "$here/wine-run.sh" "$loader" "$scratch" "$@"
