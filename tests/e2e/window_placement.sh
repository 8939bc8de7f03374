#!/usr/bin/env bash
# The stored window place is the outer rectangle: a start and a quit under a
# window manager leave it as it was, and a size far beyond the screen comes
# up at most as large as the screen and is stored so.
# Usage: window_placement.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

wm_pid=
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; cleanup' EXIT

book="$app/书.txt"
{
  for i in $(seq 1 200); do echo '　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。'; done
} > "$book"

place() { # the stored X Y W H S on one line
  echo "$(ini_value Wind X) $(ini_value Wind Y) $(ini_value Wind W) $(ini_value Wind H) $(ini_value Wind S)"
}

start_and_quit() {
  start_app
  quit_app
}

# A size beyond the screen is fitted to it, with and without a window manager.
huge_size() { # what
  printf '[Wind]\r\nX=100\r\nY=80\r\nW=99999999\r\nH=99999999\r\nS=3\r\n' > "$app/Wenlark.ini"
  start_and_quit
  local w h
  w=$(ini_value Wind W)
  h=$(ini_value Wind H)
  [ "$w" -le 1920 ] && [ "$h" -le 1080 ] || fail "$1: stored $w x $h, larger than the screen"
  [ "$w" -ge 800 ] && [ "$h" -ge 600 ] || fail "$1: stored $w x $h, below the smallest window"
}

huge_size "no window manager"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# A busy machine can take seconds to bring a window manager up.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  cat "$work/openbox.log"
  fail "openbox did not start"
}

# Each start and quit must leave the outer rectangle as it was.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
for round in 1 2; do
  start_and_quit
  [ "$(place)" = "100 80 900 700 3" ] || fail "round $round under openbox: stored $(place), not 100 80 900 700 3"
done

huge_size "openbox"
echo "1 passed, 0 failed"
