# Sourced by the scripts that run a Windows build by hand (screenshot, CPU figures):
# picks the loader for the build in $build, prepares its Wine prefix and, without a
# display, starts a private Xvfb whose PID is left in $xvfb_pid for the caller to stop.
# Needs $root and $build.
. "$root/scripts/wine-dir.sh"
loader=$wine_dir/wine
if grep -q 'x86_64-w64' "$build/CMakeCache.txt" 2>/dev/null; then loader=$wine_dir/wine64; fi
prefix=$build/wineprefix
"$root/scripts/wine-prefix.sh" "$prefix" >/dev/null || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/scripts/xvfb-start.sh" "$build/xkb")
  export DISPLAY
fi
