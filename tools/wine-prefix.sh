# Sourced by the scripts that run Windows programs under Wine: the prefix $WINEPREFIX (set it before
# sourcing; made where missing) with one Wine server for the whole script, started with its output
# elsewhere (one left from an earlier run of this prefix is ended first): a server that a test's
# Wine started would hold ctest's output pipe, and ctest would wait for it. A crash ends the
# program with an error code rather than waiting in a debugger. Gives $wine, $wineserver and
# endWine, which the sourcing script calls at its exit.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
endWine() { "$wineserver" -k >/dev/null 2>&1 || true; }
endWine
"$wineserver" -w
"$wineserver" -p </dev/null >/dev/null 2>&1
timeout 300 "$wine" cmd /c exit </dev/null >/dev/null 2>&1
# The debugger named for crashes does not exist.
timeout 60 "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
  /v Debugger /t REG_SZ /d no-such-debugger.exe /f </dev/null >/dev/null 2>&1
