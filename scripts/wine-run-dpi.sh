#!/usr/bin/env bash
# Runs a program under Wine in a scratch prefix whose screen has another DPI
# (scripts/wine-dpi-prefix.sh), with a wineserver of its own; the prefix is deleted
# afterwards. The program sees the DPI in ZEMBRA_TEST_DPI as well.
# Usage: wine-run-dpi.sh LOADER PREFIX DPI PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
loader=$1; base=$2; dpi=$3; shift 3
. "$here/wine-dir.sh"
scratch=$("$here/wine-dpi-prefix.sh" "$base" "$dpi") || exit 125
cleanup() {
  WINEPREFIX=$scratch "$wine_dir/wineserver" -k 2>/dev/null
  rm -rf "$scratch" "$scratch.lock"
}
trap cleanup EXIT
ZEMBRA_TEST_DPI=$dpi "$here/wine-run.sh" "$loader" "$scratch" "$@"
