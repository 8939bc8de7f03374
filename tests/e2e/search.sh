#!/usr/bin/env bash
# Under openbox: "/" opens the search bar, a word typed into it finds its
# hits, Enter shows the chosen hit's line and stores it as a page turn does,
# and F3 goes on to the next hit with the bar closed. Tab searches every book
# of the book list, and Enter on a hit in another book opens that book at the
# hit and stores it there. WENLARK_TIMING=1 prints each search.
# Usage: search.sh PROGRAM_DIR OUTPUT_DIR
set -euo pipefail
program_dir=$1
out_dir=$2
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

start_openbox

book="$app/长书.txt"
for i in $(seq 0 1999); do
  case $i in 700|1500) echo "　　第${i}段。天下大势，needle 分久必合。" ;; *) echo "　　第${i}段。天下大势，分久必合，合久必分。" ;; esac
done > "$book"
other="$app/短书.txt"
for i in $(seq 0 19); do
  case $i in 12) echo "　　短书第${i}段，needle 在此。" ;; *) echo "　　短书第${i}段。" ;; esac
done > "$other"
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
WENLARK_TIMING=1 start_app 2>"$work/timing.log"
line() { ini_value "长书.txt" Labels0; }

xdotool key --window "$window" space; sleep 0.3
[ "$(line)" -gt 0 ] || fail "Space did not turn the page"
xdotool key --window "$window" slash; sleep 0.3
xdotool type --window "$window" --delay 50 needle; sleep 1
import -display "$display" -window root "$out_dir/e2e-search-bar.png" 2>/dev/null || true
xdotool key --window "$window" Return; sleep 0.5
[ "$(line)" = 700 ] || fail "Enter stored line $(line), not the hit's line 700"
xdotool key --window "$window" F3; sleep 0.5
[ "$(line)" = 1500 ] || fail "F3 stored line $(line), not the next hit's line 1500"
xdotool key --window "$window" shift+F3; sleep 0.5
[ "$(line)" = 700 ] || fail "Shift+F3 stored line $(line), not 700"

# The library: 短书.txt comes first in the book list, so its hit is the row
# above the open book's first hit, where the choice starts.
xdotool key --window "$window" slash; sleep 0.3
xdotool key --window "$window" Tab; sleep 1
import -display "$display" -window root "$out_dir/e2e-search-library.png" 2>/dev/null || true
xdotool key --window "$window" Up; sleep 0.2
xdotool key --window "$window" Return; sleep 0.8
[ "$(ini_value "短书.txt" Labels0)" = 12 ] || fail "the library's hit stored line $(ini_value "短书.txt" Labels0) of 短书.txt, not 12"
[ "$(line)" = 700 ] || fail "opening the other book moved 长书.txt's line to $(line)"
quit_app
grep -q '^search 本书: [0-9]* bytes, 2 hits, [0-9]* ms$' "$work/timing.log" || fail "no timing line: $(grep search "$work/timing.log")"
grep -q '^search 书库: [0-9]* bytes, 3 hits, [0-9]* ms$' "$work/timing.log" || fail "no library timing line: $(grep search "$work/timing.log")"
echo "1 passed, 0 failed"
