#!/bin/sh
# The Wine prefix of the end-to-end tests of the Windows build.
#
#   wine_prefix.sh start WINE PREFIX   creates PREFIX afresh and leaves its server running
#   wine_prefix.sh stop WINE PREFIX    ends the server and its processes, removes PREFIX
#
# Wine sets up a new prefix in several seconds, once; after that each run of the program
# takes a fraction of a second. Starting the server and the system processes here, with no
# test's descriptors open, also keeps them from holding a test's pipes open after the
# program has ended.
set -eu
action=$1
wine=$2
prefix=$3
server=$(dirname "$wine")/wineserver
export WINEPREFIX="$prefix" WINEDEBUG=-all

stop() {
  if [ -d "$prefix" ]; then
    # The server saves its registry into the prefix as it ends: only then may it go.
    "$server" -k 2>/dev/null || true
    "$server" -w 2>/dev/null || true
    rm -rf "$prefix"
  fi
}

case $action in
  start)
    stop  # what an interrupted test run may have left
    mkdir -p "$prefix"
    # A server is known by its prefix's inode, which a prefix removed while its server still
    # ran may have passed on to this one: that server goes first.
    "$server" -k 2>/dev/null || true
    "$server" -w
    # The server goes a minute after the last program has ended, should "stop" never come.
    # It keeps none of the test runner's descriptors: the runner would wait for it to close
    # them, and so for it to end, before it went on to the tests.
    "$server" -p60 </dev/null >/dev/null 2>&1
    # A console program needs neither the .NET nor the HTML engine; without these overrides
    # Wine would try to install them.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init </dev/null >/dev/null 2>&1
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop WINE PREFIX" >&2
    exit 2
    ;;
esac
