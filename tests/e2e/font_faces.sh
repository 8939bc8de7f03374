#!/usr/bin/env bash
# A face is loaded when something on screen needs it: a start on a book whose
# page shows no page number line leaves the panel's face ("宋体") unloaded
# until the key sheet shows it; with the page number line it is loaded for
# the first page. What is loaded is read from the program's file mappings.
# Usage: font_faces.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

song=$(fc-match "AR PL UMing CN" --format='%{file}')
[ -f "$song" ] || fail "fontconfig names no file for the panel's face"
mapped() { grep -qF "$song" "/proc/$app_pid/maps"; }

book="$app/短书.txt"
printf '　　第一段。天下大势，分久必合，合久必分。\r\n　　第二段。\r\n' > "$book"
window_ini() { # page number line shown: 1 or 0
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\nS=3\r\n[Page]\r\nPageNumbShow01=%s\r\n' "$1" > "$app/Wenlark.ini"
}

window_ini 0
start_app
sleep 0.5
mapped && fail "the panel's face was loaded for a page without a page number line"
xdotool key --window "$window" F1
wait_until mapped || fail "the key sheet showed without its face being loaded"
xdotool key --window "$window" Escape
quit_app

window_ini 1
start_app
wait_until mapped || fail "the page number line was drawn without its face"
quit_app
echo "font faces: ok"
