#!/usr/bin/env bash
# A program folder without Jpg/Style7.jpeg: the program says which pictures
# it needs, ends with exit code 0 when the message is closed, and writes
# nothing but the start count.
# Usage: missing_picture.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$program_dir" "$work/Wenlark"
app="$work/Wenlark"
rm -f "$app/Jpg/Style7.jpeg"
printf '[Save]\r\nLastFile=使用说明.txt\r\n[Regist]\r\nRunCount=5\r\n' > "$app/Wenlark.ini"

display=
for n in $(seq 121 150); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$app/wenlark" &
app_pid=$!
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name "Wenlark v2.2" 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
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
