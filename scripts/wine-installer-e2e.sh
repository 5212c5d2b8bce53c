#!/usr/bin/env bash
# The setup program end to end under Wine, in a scratch prefix of its own (a hard-linked
# copy of the build's prefix with its top-level files, the registry among them, copied for
# real; deleted afterwards): a silent install, its files, shortcut and registry entries;
# the installed Zembra starts and saves its settings; an upgrade closes it, keeps them and
# starts it again; a read-only settings file sends the saves to the user's data folder; a
# silent uninstall leaves nothing of the program behind but the user's settings, and
# nothing at all when asked to remove them; a second folder moves the installation; a
# relative folder is refused; no copy of the uninstaller stays in the temporary folder.
# Usage: wine-installer-e2e.sh LOADER PREFIX VIEW(32|64) SETUP.exe
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
loader=$1; base=$2; view=$3; setup=$4
. "$here/wine-dir.sh"

"$here/wine-prefix.sh" "$base" || exit 125
scratch=$(mktemp -d "$(dirname "$base")/installer-e2e.XXXXXX") || exit 125
xvfb_pid=""
zembra_pid=""
cleanup() {
  [ -n "$zembra_pid" ] && kill "$zembra_pid" 2>/dev/null
  WINEPREFIX=$scratch "$wine_dir/wineserver" -k 2>/dev/null
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$scratch" "$scratch.lock"
}
trap cleanup EXIT
rmdir "$scratch" && "$here/wine-scratch-prefix.sh" "$base" "$scratch" || exit 125
touch "$scratch/.zembra-ready"
# No desktop entries in the home folder for the shortcut the setup makes.
export WINEPREFIX=$scratch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$here/xvfb-start.sh" "$(dirname "$base")/xkb")
  export DISPLAY
fi

failures=0
passes=0
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
wine() { "$loader" "$@" </dev/null 2>/dev/null; }
reg_query() { "$wine_dir/wine64" reg query "$@" "/reg:$view" </dev/null 2>/dev/null | tr -d '\r'; }
# Ends when every program of the prefix has (the uninstaller goes on in a copy of itself).
settle() { timeout 120 "$wine_dir/wineserver" -w; }

wine cmd /c exit
if [ "$view" = 64 ]; then programs='C:\Program Files'; else programs='C:\Program Files (x86)'; fi
instdir_win="$programs\\Zembra"
instdir=$scratch/drive_c/${programs#C:\\}/Zembra
instdir=${instdir//\\//}
exe_win="$instdir_win\\Zembra.exe"
shortcut="$scratch/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zembra.lnk"
user_ini="$scratch/drive_c/users/$(id -un)/AppData/Roaming/Zembra/Zembra.ini"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zembra'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

key_missing() { ! "$wine_dir/wine64" reg query "$1" "/reg:$view" </dev/null >/dev/null 2>&1; }
run_value() { reg_query "$run_key" /v Zembra | sed -n 's/^ *Zembra *REG_SZ *//p'; }
entry() { reg_query "$uninstall_key" /v "$1" | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
ini_value() { tr -d '\r' <"$1" | sed -n "s/^$2=//p"; }
has_files() {  # has_files [FOLDER]
  for f in Zembra.exe ReadMe.txt History.txt Copyrights.txt Uninstall.exe; do [ -f "${1:-$instdir}/$f" ] || return 1; done
}
# Starts the installed Zembra and waits until its widget window is on the display.
start_zembra() {
  "$loader" "$exe_win" </dev/null >/dev/null 2>&1 &
  zembra_pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^Zembra$' >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}
# A widget window on the display: a Zembra that someone else started (the setup).
zembra_shown() {
  for _ in $(seq 100); do
    xdotool search --name '^Zembra$' >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}
zembra_gone() { ! xdotool search --name '^Zembra$' >/dev/null 2>&1; }
# The uninstaller's copies of itself, which it leaves in the temporary folder unless it
# removes them.
uninstaller_copies() { find "$scratch/drive_c/users" -path '*Temp/~nsu*' 2>/dev/null; }
# The program started last has ended (by the setup's close request).
zembra_ended() {
  for _ in $(seq 50); do
    kill -0 "$zembra_pid" 2>/dev/null || { wait "$zembra_pid"; zembra_pid=""; return 0; }
    sleep 0.2
  done
  return 1
}

echo "== silent install, starting with Windows"
check "silent install exits 0" wine "$setup" /S /AUTORUN
check "program files in place" has_files
check "Start-menu shortcut" test -f "$shortcut"
check "DisplayName" test "$(entry DisplayName)" = Zembra
check "DisplayVersion" test "$(entry DisplayVersion)" = 2.1
check "Publisher" test -n "$(entry Publisher)"
check "DisplayIcon" test "$(entry DisplayIcon)" = "$exe_win,0"
check "InstallLocation" test "$(entry InstallLocation)" = "$instdir_win"
check "UninstallString" test "$(entry UninstallString)" = "\"$instdir_win\\Uninstall.exe\""
check "QuietUninstallString" test "$(entry QuietUninstallString)" = "\"$instdir_win\\Uninstall.exe\" /S"
check "EstimatedSize in KB" test "$(($(entry EstimatedSize)))" -gt 100
check "NoModify" test "$(entry NoModify)" = 0x1
check "NoRepair" test "$(entry NoRepair)" = 0x1
# The form "Zembra.exe /install" writes: the executable's path in quotes.
check "Run value as /install writes it" test "$(run_value)" = "\"$exe_win\""
# The setup program and the archive ship the one stripped executable.
check "installs the shipped executable" cmp -s "$instdir/Zembra.exe" "$(dirname "$setup")/shipped/Zembra.exe"

echo "== the installed Zembra runs; an upgrade closes it and keeps its settings"
printf '[General]\r\nFirstLaunch=1\r\nRate=750\r\n' >"$instdir/Zembra.ini"
check "installed Zembra shows its widget" start_zembra
check "upgrade exits 0" wine "$setup" /S
check "upgrade closed the running Zembra" zembra_ended
check "the close saved the settings (shown once)" test "$(ini_value "$instdir/Zembra.ini" FirstLaunch)" = 0
check "the user's value survives the upgrade" test "$(ini_value "$instdir/Zembra.ini" Rate)" = 750
check "upgrade keeps the start with Windows" test "$(run_value)" = "\"$exe_win\""
check "program files still in place" has_files
check "the silent upgrade started the closed Zembra again" zembra_shown

echo "== a read-only settings file: the saves go to the user's data folder"
chmod a-w "$instdir/Zembra.ini"
before=$(cat "$instdir/Zembra.ini")
# Another upgrade closes the Zembra the last one started and starts it over the file.
check "second upgrade exits 0" wine "$setup" /S
check "Zembra starts again over a read-only file" zembra_shown
echo "== silent uninstall"
check "silent uninstall exits 0" wine "$instdir/Uninstall.exe" /S
settle
check "uninstall closed the running Zembra" zembra_gone
check "read-only file unchanged" test "$(cat "$instdir/Zembra.ini")" = "$before"
check "user file seeded from it and saved" test "$(ini_value "$user_ini" Rate)" = 750
check "user file complete" test -n "$(ini_value "$user_ini" PosWidth)"
check "only the user's settings are left in the folder" test "$(ls -A "$instdir")" = Zembra.ini
check "shortcut removed" test ! -e "$shortcut"
check "uninstall entry removed" key_missing "$uninstall_key"
check "Run value removed" test -z "$(run_value)"

echo "== uninstall removing the settings too"
check "reinstall exits 0" wine "$setup" /S
check "a reinstall does not start with Windows unasked" test -z "$(run_value)"
check "uninstall /REMOVESETTINGS exits 0" wine "$instdir/Uninstall.exe" /S /REMOVESETTINGS
settle
check "installation folder gone" test ! -e "$instdir"
check "user settings gone" test ! -e "$(dirname "$user_ini")"

echo "== a second folder moves the installation"
za=$scratch/drive_c/ZA
zb=$scratch/drive_c/ZB
check "install to ZA exits 0" wine "$setup" /S /AUTORUN '/D=C:\ZA'
printf '[General]\r\nRate=640\r\n' >"$za/Zembra.ini"
check "install to ZB exits 0" wine "$setup" /S '/D=C:\ZB'
check "ZB has the program" has_files "$zb"
check "ZA is gone" test ! -e "$za"
check "the settings moved along" test "$(ini_value "$zb/Zembra.ini" Rate)" = 640
check "one entry, for ZB" test "$(entry InstallLocation)" = 'C:\ZB'
check "the start with Windows moved along" test "$(run_value)" = '"C:\ZB\Zembra.exe"'
check "uninstall of ZB exits 0" wine "$zb/Uninstall.exe" /S /REMOVESETTINGS
settle
check "no entry left" key_missing "$uninstall_key"
check "no Run value left" test -z "$(run_value)"

echo "== a relative folder is refused"
check "relative /D exits non-zero" test "$(wine "$setup" /S /D=relZembra; echo $?)" -ne 0
check "nothing installed" key_missing "$uninstall_key"
check "no folder made" test -z "$(find "$scratch/drive_c" -maxdepth 4 -iname relZembra)"

echo "== the uninstaller's temporary copies"
check "no uninstaller copy left in the temporary folder" test -z "$(uninstaller_copies)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
