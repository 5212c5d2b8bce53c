#!/usr/bin/env bash
# Makes a scratch Wine prefix whose screen has DPI `DPI` (HKCU\Control Panel\Desktop
# LogPixels): a hard-linked copy of BASE, its top-level files (the registry among them)
# copied for real so BASE stays as it was. Prints the scratch prefix's path; the caller
# stops its wineserver (wineserver -k) and deletes it.
# Usage: wine-dpi-prefix.sh BASE DPI
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
base=$1; dpi=$2
. "$here/wine-dir.sh"
"$here/wine-prefix.sh" "$base" || exit 1
scratch=$(mktemp -d "$(dirname "$base")/dpi$dpi.XXXXXX") || exit 1
rmdir "$scratch" && "$here/wine-scratch-prefix.sh" "$base" "$scratch" || { rm -rf "$scratch"; exit 1; }
WINEPREFIX=$scratch WINEDEBUG=-all "$wine_dir/wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || { echo "reg add LogPixels failed" >&2; rm -rf "$scratch"; exit 1; }
# The registry reaches the disk only when the prefix's server ends; the next program
# starts a server of its own that reads the new DPI.
WINEPREFIX=$scratch "$wine_dir/wineserver" -w
echo "$scratch"
