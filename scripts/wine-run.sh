#!/usr/bin/env bash
# Runs one Windows program under Wine with a prefix private to the build folder.
# Windows get Wine's null graphics driver unless CLX_WINE_GRAPHICS names
# another (x11 for pictures on a virtual display): dialogs then work without
# any display.
here=$(cd "$(dirname "$0")/.." && pwd)
graphics="${CLX_WINE_GRAPHICS:-null}"
# The default prefix is named after its driver: a driver set on a prefix in
# use reaches only its next server session.
export WINEPREFIX="${WINEPREFIX:-$here/build/win32/wineprefix-$graphics}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win32
lock="$(dirname "$WINEPREFIX")/.wineprefix.lock"
has_graphics() {
  grep -A4 -F '[Software\\Wine\\Drivers]' "$WINEPREFIX/user.reg" 2>/dev/null | grep -qF "\"Graphics\"=\"$graphics\""
}
set_graphics() {
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f >/dev/null 2>&1
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # one-time prefix creation; serialised so parallel tests don't race
  ( flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      set_graphics
      wineserver -w  # the registry reaches the disk
    fi ) 9>"$lock"
elif ! has_graphics; then
  # a prefix made before, or for the other driver
  ( flock 9; has_graphics || set_graphics ) 9>"$lock"
fi
exec wine "$@"
