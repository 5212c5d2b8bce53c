#!/usr/bin/env bash
# Creates (once) the Wine prefix the tests use: under the build folder, never ~/.wine.
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
prefix=$1
. "$(dirname "$0")/wine-dir.sh"
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.zembra-ready" ]; then exit 0; fi
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
$wine_dir/wine64 wineboot -i >/dev/null 2>&1 || true
$wine_dir/wineserver -w
reg() { $wine_dir/wine64 reg add "$@" /f >/dev/null 2>&1; }
# Without a window manager every hide of a managed window stalls.
reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
# A crash exits with a code instead of opening a dialog that blocks forever.
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
# Fonts: Wine's own fonts plus the metric-compatible Liberation faces.
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon; do
  [ -e "$f" ] && ln -sf "$f" "$fonts/"
done
repl='HKCU\Software\Wine\Fonts\Replacements'
reg "$repl" /v Arial /t REG_SZ /d 'Liberation Sans'
reg "$repl" /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif'
reg "$repl" /v 'Courier New' /t REG_SZ /d 'Liberation Mono'
$wine_dir/wineserver -w
touch "$prefix/.zembra-ready"
