#!/usr/bin/env bash
# Starts a copy of the program folder with a book under Xvfb, pages with keys
# and the mouse, sets a bookmark, quits with "F", and reads back Wenlark.ini;
# a second start must reopen at the same place.
# Usage: reading.sh PROGRAM_DIR OUTPUT_DIR
set -euo pipefail
program_dir=$1
out_dir=$2
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

# A book of 3000 lines of Chinese text, long enough for many pages.
book="$app/测试小说.txt"
{
  echo "测试小说"
  for i in $(seq 1 3000); do
    echo "　　第${i}段。天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争，又并入于汉。"
  done
} > "$book"

# Start in a window so the bar at the top can be hovered.
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"

# --- first start
start_app
line_of_page() { ini_value "测试小说.txt" Labels0; }
xdotool key --window "$window" space
wait_until '[ "$(line_of_page)" -gt 0 ]' || fail "Space did not turn the page (Labels0=$(line_of_page))"
after_space=$(line_of_page)
# Each input must move the stored line on before the next one is sent. The
# wheel goes through XTEST: Qt reads the wheel from the input extension, which
# a notch sent to the window alone never reaches. The pointer rests on the page.
forward=$after_space
for input in "key --window $window Next" "click --window $window 1" "click 5"; do
  # shellcheck disable=SC2086
  xdotool $input
  wait_until '[ "$(line_of_page)" -gt "$forward" ]' || fail "$input did not move forward ($forward -> $(line_of_page))"
  forward=$(line_of_page)
done
xdotool key --window "$window" Prior                      # Page Up
wait_until '[ "$(line_of_page)" -lt "$forward" ]' || fail "Page Up did not move back ($forward -> $(line_of_page))"
xdotool click --window "$window" 3; sleep 0.2             # right button: back
xdotool key --window "$window" l
wait_until '[ "$(ini_value "测试小说.txt" Labels1)" -gt 0 ]' || fail "L set no bookmark"
mark=$(ini_value "测试小说.txt" Labels1)
import -display "$display" -window root "$out_dir/e2e-page.png" 2>/dev/null || true
quit_app

[ "$(ini_value Regist RunCount)" = 1 ] || fail "RunCount"
[ "$(ini_value Save LastFile)" = "测试小说.txt" ] || fail "LastFile"
[ "$(ini_value Wind S)" = 3 ] || fail "window state"
first_line=$(line_of_page)
first_char=$(ini_value "测试小说.txt" SubLabels0)
[ "$first_line" -gt 0 ] || fail "the reading line was not stored"

# --- second start: the same page again
start_app
sleep 0.3
quit_app
[ "$(ini_value Regist RunCount)" = 2 ] || fail "RunCount after the second start"
[ "$(line_of_page)" = "$first_line" ] || fail "reopened at line $(line_of_page), not $first_line"
[ "$(ini_value "测试小说.txt" SubLabels0)" = "$first_char" ] || fail "reopened at another character"
[ "$(ini_value "测试小说.txt" Labels1)" = "$mark" ] || fail "the bookmark was lost"
echo "1 passed, 0 failed"
