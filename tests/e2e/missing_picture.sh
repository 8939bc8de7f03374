#!/usr/bin/env bash
# A program folder without Jpg/Style7.jpeg: the program says which pictures
# it needs, ends with exit code 0 when the message is closed, and writes
# nothing but the start count.
# Usage: missing_picture.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1
source "$(dirname "$0")/session.sh"
start_session "$program_dir"
rm -f "$app/Jpg/Style7.jpeg"
printf '[Save]\r\nLastFile=使用说明.txt\r\n[Regist]\r\nRunCount=5\r\n' > "$app/Wenlark.ini"

"$app/wenlark" &
app_pid=$!
box=$(visible_window --name "Wenlark v2.2")
[ -n "$box" ] || { echo "FAIL: no message appeared"; exit 1; }
sleep 0.3
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return 2>/dev/null || true
code=
for _ in $(seq 50); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid" && code=0 || code=$?; break; fi
  sleep 0.1
done
app_pid=
[ "$code" = 0 ] || { echo "FAIL: exit code '$code'"; exit 1; }
expected=$(printf '[Save]\r\nLastFile=使用说明.txt\r\n[Regist]\r\nRunCount=6\r\n')
[ "$(cat "$app/Wenlark.ini")" = "$expected" ] || { echo "FAIL: settings changed:"; cat "$app/Wenlark.ini"; exit 1; }
echo "1 passed, 0 failed"
