#!/usr/bin/env bash
# Two starts in the same instant (two books chosen together in a file
# manager): one window opens, the other start hands its book to it and ends
# with status 0, and a setting changed in the window survives the quit.
# Usage: two_starts.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

for name in 甲 乙; do
  for i in $(seq 1 200); do echo "　　${name}书。天下大势，分久必合，合久必分。"; done > "$app/$name.txt"
done

for try in 1 2 3 4 5; do
  printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
  "$app/wenlark" "$app/甲.txt" & first=$!
  "$app/wenlark" "$app/乙.txt" & second=$!
  # One of them hands its book over and ends.
  handed=
  for _ in $(seq 100); do
    if ! kill -0 "$first" 2>/dev/null; then handed=$first app_pid=$second book=甲.txt; break; fi
    if ! kill -0 "$second" 2>/dev/null; then handed=$second app_pid=$first book=乙.txt; break; fi
    sleep 0.1
  done
  [ -n "$handed" ] || { kill "$first" "$second"; fail "try $try: both starts kept running"; }
  status=0
  wait "$handed" || status=$?
  [ "$status" = 0 ] || fail "try $try: the start that handed its book over ended with status $status"
  sleep 1
  windows=$(xdotool search --onlyvisible --class wenlark | wc -l)
  [ "$windows" = 1 ] || fail "try $try: $windows windows"
  window=$(xdotool search --onlyvisible --class wenlark | head -n 1)
  for _ in $(seq 30); do [ "$(ini_value Save LastFile)" = "$book" ] && break; sleep 0.1; done
  [ "$(ini_value Save LastFile)" = "$book" ] || fail "try $try: the window did not open the handed book $book"

  # Slot 1 starts at size 25; the digit key saves the slot.
  xdotool mousemove --window "$window" 600 400
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" bracketright; sleep 0.2
  xdotool key --window "$window" 1; sleep 0.3
  size=$(ini_value Font Size01)
  [ "$size" != 25 ] || fail "try $try: ] did not change the size"
  quit_app
  [ "$(ini_value Font Size01)" = "$size" ] || fail "try $try: the size came back as $(ini_value Font Size01), not $size"
done
echo "1 passed, 0 failed"
