#!/usr/bin/env bash
# Page turns store the position without waiting for the disk, with a
# settings file of 10,000 books. A SIGTERM that comes the moment a turn is on
# the screen still leaves that turn's line in the file; a kill -9 amid fast
# turns leaves a whole file that keeps every book.
# Usage: settings_writer.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

book="$app/长书.txt"
for i in $(seq 1 4000); do echo "　　第${i}行。天下大势，分久必合，合久必分。"; done > "$book"
section="长书.txt"

{
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n'
  awk 'BEGIN { for (i = 1; i <= 10000; i++) printf "\r\n[第%d卷 小说.txt]\r\nLabels0=%d\r\nSubLabels0=5\r\n", i, i * 37 }'
} > "$work/many.ini"

turns_painted() { grep -c 'input to paint' "$work/timing.log" || true; }

# --- the reference: one turn, then a normal quit
cp "$work/many.ini" "$app/Wenlark.ini"
start_app
xdotool key --window "$window" Next
sleep 0.5
quit_app
turned=$(ini_value "$section" Labels0)
[ "${turned:-0}" -gt 1 ] || fail "the turn stored no line (Labels0=$turned)"

# --- SIGTERM as soon as the turn is painted
for round in 1 2 3; do
  cp "$work/many.ini" "$app/Wenlark.ini"
  WENLARK_TIMING=1 start_app 2>"$work/timing.log"
  before=$(turns_painted)
  xdotool key --window "$window" Next
  for _ in $(seq 500); do [ "$(turns_painted)" -gt "$before" ] && break; sleep 0.01; done
  kill -s TERM "$app_pid"
  [ "$(turns_painted)" -gt "$before" ] || fail "round $round: the turn was not painted"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "round $round: exit status $status"
  [ "$(ini_value "$section" Labels0)" = "$turned" ] ||
    fail "round $round: Labels0 $(ini_value "$section" Labels0) after SIGTERM, not the turn's $turned"
done

# --- kill -9 amid turns that come faster than the file is written
whole_file() {
  local file=$1
  tail -c 2 "$file" | od -An -c | grep -q '\\r  *\\n' || return 1
  [ "$(grep -c '^\[第[0-9]*卷 小说.txt\]' "$file")" = 10000 ] || return 1
  # Every line a section, a key or blank, ended by CR LF.
  awk '!/^(\[.*\]|[^=]+=.*|)\r$/ { bad = 1 } END { exit bad }' "$file"
}
for round in 1 2 3; do
  cp "$work/many.ini" "$app/Wenlark.ini"
  start_app
  keys=$(for _ in $(seq 60); do printf 'Next '; done)
  # shellcheck disable=SC2086
  xdotool key --window "$window" --delay 15 $keys 2>/dev/null &
  keys_pid=$!
  sleep "0.$((3 + round * 2))"
  kill -s KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  wait "$keys_pid" 2>/dev/null || true
  whole_file "$app/Wenlark.ini" || fail "round $round: kill -9 left a broken file"
  line=$(ini_value "$section" Labels0)
  [ "${line:-0}" -ge 1 ] || fail "round $round: kill -9 lost the book's line (Labels0=$line)"
done

# The next start reads that file and writes it whole again.
start_app
sleep 0.3
quit_app
whole_file "$app/Wenlark.ini" || fail "the start after kill -9 wrote a broken file"
[ -z "$(find "$app" -maxdepth 1 -name '*.wenlark-tmp')" ] || fail "a temporary file was left behind"

echo "1 passed, 0 failed"
