#!/usr/bin/env bash
# A start that finds the background its last start stretched draws the same
# window as a start that stretches the picture itself; so does a resize after
# it, for which the picture is first decoded. Usage: background_snapshot.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"
start_openbox

book="$app/书.txt"
for i in $(seq 1 200); do echo '　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。'; done > "$book"
saved="$app/.wenlark-index/background"

start_at_800x600() {
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\nS=3\r\n' > "$app/Wenlark.ini"
  start_app
  xdotool mousemove 1900 1070 # no pointer or tip over the page
}

window_pixels() { # a digest of what the window shows
  sleep 1
  import -window "$window" rgb:- | md5sum | cut -d' ' -f1
}

resize() {
  xdotool windowsize --sync "$window" 1000 700 2>/dev/null || xdotool windowsize "$window" 1000 700
}

start_at_800x600
wait_until '[ -s "$saved" ]' || fail "no background was saved"
scaled_here=$(window_pixels)
quit_app

start_at_800x600
from_saved=$(window_pixels)
[ "$from_saved" = "$scaled_here" ] || fail "the saved background drew another window"
resize
resized_after_saved=$(window_pixels)
quit_app

rm -f "$saved"
start_at_800x600
resize
resized_plain=$(window_pixels)
quit_app
[ "$resized_after_saved" = "$resized_plain" ] || fail "after a start from the saved background, a resize drew another window"
echo "1 passed, 0 failed"
