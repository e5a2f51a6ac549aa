#!/usr/bin/env bash
# Runs one Windows program under Wine with a prefix private to the build folder.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/win32/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win32
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # one-time prefix creation; serialised so parallel tests don't race
  ( flock 9; [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 ) 9>"$(dirname "$WINEPREFIX")/.wineprefix.lock"
fi
exec wine "$@"
