#!/usr/bin/env bash
# Runs one Windows program under Wine with a prefix private to the build folder.
# The default prefix uses Wine's null graphics driver, so the test programs
# make real windows and dialogs without any display. A caller that names its
# own prefix keeps that prefix's driver (without a display: no windows at
# all, so a message box fails at once instead of waiting for a click),
# unless it also sets CLX_WINE_GRAPHICS (x11 for pictures on a virtual display).
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${WINEPREFIX:-}" ]; then
  graphics="${CLX_WINE_GRAPHICS:-null}"
  # Named after its driver: a driver set on a prefix in use reaches only
  # its next server session.
  export WINEPREFIX="$here/build/win32/wineprefix-$graphics"
else
  graphics="${CLX_WINE_GRAPHICS:-}"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win32
lock="$(dirname "$WINEPREFIX")/.wineprefix.lock"
has_graphics() {
  [ -z "$graphics" ] ||
    grep -A4 -F '[Software\\Wine\\Drivers]' "$WINEPREFIX/user.reg" 2>/dev/null | grep -qF "\"Graphics\"=\"$graphics\""
}
set_graphics() {
  [ -z "$graphics" ] || wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f >/dev/null 2>&1
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # one-time prefix creation; serialised so parallel tests don't race
  ( flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      if [ -n "$graphics" ]; then
        set_graphics
        wineserver -w  # the registry reaches the disk
      fi
    fi ) 9>"$lock"
elif ! has_graphics; then
  # a prefix made before, or for another driver
  ( flock 9; has_graphics || set_graphics ) 9>"$lock"
fi
exec wine "$@"
