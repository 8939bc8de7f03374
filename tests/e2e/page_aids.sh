#!/usr/bin/env bash
# Under openbox, where the keyboard focus is the window manager's: F1 shows
# the key sheet, which keeps every key from the page until F1 or Esc closes
# it; Home and End jump to the ends of the book and store the line. The
# window carries the program's icon and the window class the menu entry names.
# Usage: page_aids.sh PROGRAM_DIR DESKTOP_FILE OUTPUT_DIR
set -euo pipefail
program_dir=$1
desktop_file=$2
out_dir=$3
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

start_openbox

book="$app/长书.txt"
for i in $(seq 1 2000); do echo "　　第${i}段。天下大势，分久必合，合久必分。"; done > "$book"
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
start_app
line() { ini_value "长书.txt" Labels0; }

# The dock groups the window under the menu entry by its class.
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ -n "$wanted" ] || fail "the menu entry names no StartupWMClass"
class=$(xprop -id "$window" WM_CLASS)
case "$class" in *"\"$wanted\""*) ;; *) fail "WM_CLASS is $class, the menu entry says $wanted" ;; esac
xprop -id "$window" -notype 32c _NET_WM_ICON | grep -q '= 256, 256,' || fail "the window has no 256 px icon"

xdotool key --window "$window" space
start_line=$(ini_await "长书.txt" Labels0 -gt 0)
[ "${start_line:-0}" -gt 0 ] || fail "Space did not turn the page"

xdotool key --window "$window" F1; sleep 0.5
import -display "$display" -window root "$out_dir/e2e-key-sheet.png" 2>/dev/null || true
for key in space Next l End s; do xdotool key --window "$window" "$key"; sleep 0.2; done
[ "$(line)" = "$start_line" ] || fail "a key behind the sheet moved the page ($start_line -> $(line))"
[ -z "$(ini_value "长书.txt" Labels1)" ] || fail "L set a bookmark behind the sheet"
xdotool key --window "$window" Escape; sleep 0.3
case "$(xdotool getwindowname "$window")" in *长书*) ;; *) fail "Esc closed the book instead of the sheet" ;; esac

xdotool key --window "$window" End
[ "$(ini_await "长书.txt" Labels0 = 1999)" = 1999 ] || fail "End stored line $(line), not the last line 1999"
xdotool key --window "$window" Home
[ "$(ini_await "长书.txt" Labels0 = 0)" = 0 ] || fail "Home stored line $(line), not 0"
xdotool key --window "$window" F1; sleep 0.3
xdotool key --window "$window" F1; sleep 0.3
xdotool key --window "$window" space
[ "$(ini_await "长书.txt" Labels0 -gt 0)" -gt 0 ] || fail "after F1 twice Space did not reach the page"
quit_app
echo "1 passed, 0 failed"
