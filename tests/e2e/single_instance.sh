#!/usr/bin/env bash
# One window per program folder: a second start hands its book to the
# running window, which opens it, and ends at once with status 0.
# Usage: single_instance.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

for name in 甲 乙; do
  for i in $(seq 1 200); do echo "　　${name}书。天下大势，分久必合，合久必分。"; done > "$app/$name.txt"
done

printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
book="$app/甲.txt"
start_app
[ "$(xdotool getwindowname "$window")" != "" ] || fail "the first window has no title"
title_a=$(xdotool getwindowname "$window")

# A relative path: the running window must get it whole.
second_pid=
(cd "$app" && exec "$app/wenlark" 乙.txt) &
second_pid=$!
for _ in $(seq 50); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second_pid" 2>/dev/null; then kill "$second_pid"; fail "the second start kept running"; fi
status=0
wait "$second_pid" || status=$?
[ "$status" = 0 ] || fail "the second start ended with status $status"
[ "$(xdotool search --onlyvisible --class wenlark | wc -l)" = 1 ] || fail "more than one window"

title_b=
for _ in $(seq 30); do
  title_b=$(xdotool getwindowname "$window")
  [ "$title_b" != "$title_a" ] && break
  sleep 0.1
done
[ "$title_b" != "$title_a" ] || fail "the window still shows the first book ($title_a)"
[ "$(ini_value Save LastFile)" = "乙.txt" ] || fail "the window did not open the handed book (LastFile $(ini_value Save LastFile))"

quit_app
[ "$(ini_value Save LastFile)" = "乙.txt" ] || fail "LastFile is $(ini_value Save LastFile), not 乙.txt"
echo "1 passed, 0 failed"
