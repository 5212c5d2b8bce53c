#!/usr/bin/env bash
# Copies the Wine prefix BASE to DEST (which must not exist) as hard links, its top-level
# files (the registry, which Wine rewrites in place) copied for real so that BASE stays
# as it was. A prefix is about 1.3 GB; the copy costs next to nothing. On failure DEST
# is removed and the exit code is 1.
# Usage: wine-scratch-prefix.sh BASE DEST
set -uo pipefail
base=$1; dest=$2
cp -al "$base" "$dest" || { rm -rf "$dest"; exit 1; }
for f in "$base"/* "$base"/.[!.]*; do
  [ -f "$f" ] && { rm -f "$dest/${f##*/}"; cp -p "$f" "$dest/${f##*/}" || { rm -rf "$dest"; exit 1; }; }
done
exit 0
