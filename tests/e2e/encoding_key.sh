#!/usr/bin/env bash
# U in the real window reads the open book in the next encoding: the choice
# is written as Encoding= in the book's section at once, the note names it at
# the bottom of the page, a second start keeps it, and a round of the cycle
# back to automatic deletes the key again.
# Usage: encoding_key.sh PROGRAM_DIR OUTPUT_DIR
set -euo pipefail
program_dir=$1
out_dir=$2
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

book="$app/编码.txt"
for i in $(seq 1 400); do echo "　　第${i}段。天下大势，分久必合，合久必分。"; done > "$book"
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
encoding() { ini_value "编码.txt" Encoding; }

start_app
xdotool key --window "$window" space; sleep 0.3
[ "$(ini_value "编码.txt" Labels0)" -gt 0 ] || fail "Space did not turn the page"
grep -qi '^Encoding=' "$app/Wenlark.ini" && fail "Encoding= was written before any U"

xdotool key --window "$window" u; sleep 0.3
[ "$(encoding)" = "CP936" ] || fail "U stored '$(encoding)', not CP936"
# The repaint stores the first line shown (a page turn stores the one after the page).
page_line=$(ini_value "编码.txt" Labels0)
[ "${page_line:-0}" -gt 0 ] || fail "U went back to the start of the book"
xdotool key --window "$window" u; sleep 0.3
[ "$(encoding)" = "GB18030" ] || fail "a second U stored '$(encoding)', not GB18030"
import -display "$display" -window root "$out_dir/e2e-encoding-note.png" 2>/dev/null || true
[ "$(ini_value "编码.txt" Labels0)" = "$page_line" ] || fail "U moved the page ($page_line -> $(ini_value "编码.txt" Labels0))"
quit_app

# The stored choice wins at the next start; the cycle goes on from it.
start_app
[ "$(encoding)" = "GB18030" ] || fail "the second start lost the choice"
for wanted in Big5-HKSCS UTF-8 UTF-16LE UTF-16BE; do
  xdotool key --window "$window" u; sleep 0.3
  [ "$(encoding)" = "$wanted" ] || fail "U stored '$(encoding)', not $wanted"
done
xdotool key --window "$window" u; sleep 0.3
grep -qi '^Encoding=' "$app/Wenlark.ini" && fail "back at automatic, Encoding= was not deleted"
[ "$(ini_value "编码.txt" Labels0)" = "$page_line" ] || fail "a round of U moved the page"
quit_app
echo "1 passed, 0 failed"
