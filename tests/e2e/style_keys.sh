#!/usr/bin/env bash
# Switches to style slot 3 with its digit key, then presses each setting key
# in turn; after each one "3" again saves the slot and loads it back, so the
# value the key set can be read from Wenlark.ini. A second start must come up
# on slot 3 with the same values.
# Usage: style_keys.sh PROGRAM_DIR OUTPUT_DIR
set -euo pipefail
program_dir=$1
out_dir=$2
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

book="$app/风格.txt"
{
  echo "风格"
  for i in $(seq 1 300); do
    echo "　　第${i}段。山不在高，有仙则名。水不在深，有龙则灵。斯是陋室，惟吾德馨。"
  done
} > "$book"
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"

start_app
xdotool key --window "$window" 3; sleep 0.3
[ "$(ini_value Style use)" = 3 ] || fail "the digit key 3 did not switch to slot 3"
import -display "$display" -window root "$out_dir/e2e-style3.png" 2>/dev/null || true

# key | the slot-3 key it changes | its value afterwards (slot 3 starts at size 22,
# line spacing 50, brightness 0, engine 2)
steps=(
  "bracketleft   Font Size03        20"
  "bracketright  Font Size03        22"
  "minus         Page LineSpacing03 40"
  "equal         Page LineSpacing03 50"
  "e             Page Brightness03  1"
  "e             Page Brightness03  2"
  "d             Page Brightness03  1"
  "c             Page Brightness03  0"
  "ctrl+Up       Page Brightness03  1"
  "KP_Divide     Font Engine03      3"
)
for step in "${steps[@]}"; do
  read -r key section name expected <<< "$step"
  xdotool key --window "$window" "$key"; sleep 0.2
  xdotool key --window "$window" 3; sleep 0.3
  got=$(ini_value "$section" "$name")
  [ "$got" = "$expected" ] || fail "$key: $name is '$got', not $expected"
done
quit_app

expect_slot3() {
  [ "$(ini_value Style use)" = 3 ] || fail "$1: not on slot 3"
  [ "$(ini_value Font Size03)" = 22 ] || fail "$1: Size03"
  [ "$(ini_value Page LineSpacing03)" = 50 ] || fail "$1: LineSpacing03"
  [ "$(ini_value Page Brightness03)" = 1 ] || fail "$1: Brightness03"
  [ "$(ini_value Font Engine03)" = 3 ] || fail "$1: Engine03"
}
expect_slot3 "after F"

start_app
sleep 0.3
import -display "$display" -window root "$out_dir/e2e-style3-again.png" 2>/dev/null || true
quit_app
expect_slot3 "after the second start"
echo "1 passed, 0 failed"
