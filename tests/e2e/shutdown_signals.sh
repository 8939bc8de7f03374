#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP close the program as a normal quit does: the
# reading position (line and character), the settings and the window's place
# are saved and the exit status is 0. After kill -9 the file is whole and
# holds the position of the last page turn.
# Usage: shutdown_signals.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

# One line of the whole book: only the character tells the pages apart.
book="$app/长句.txt"
{
  printf '　　'
  for i in $(seq 1 400); do printf '天下大势，分久必合，合久必分。周末七国分争，并入于秦。'; done
  echo
} > "$book"
section="长句.txt"

turn_pages() { # count
  local n
  for n in $(seq "$1"); do xdotool key --window "$window" Next; sleep 0.2; done
}

# --- each signal runs the normal shutdown
for signal in TERM INT HUP; do
  # A normal window without a stored place: the shutdown must write it.
  printf '[Wind]\r\nS=3\r\n' > "$app/Wenlark.ini"
  start_app
  turn_pages 3
  line=$(ini_value "$section" Labels0)
  char=$(ini_value "$section" SubLabels0)
  [ "${char:-0}" -gt 1 ] || fail "SIG$signal: the page turns stored no character (SubLabels0=$char)"
  kill -s "$signal" "$app_pid"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then fail "SIG$signal did not end the program"; fi
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "SIG$signal: exit status $status"
  [ "$(ini_value "$section" Labels0)" = "$line" ] || fail "SIG$signal: Labels0 $(ini_value "$section" Labels0), not $line"
  [ "$(ini_value "$section" SubLabels0)" = "$char" ] || fail "SIG$signal: SubLabels0 $(ini_value "$section" SubLabels0), not $char"
  [ "$(ini_value Save LastFile)" = "$section" ] || fail "SIG$signal: the settings were not saved"
  for key in X Y W H; do
    [ -n "$(ini_value Wind "$key")" ] || fail "SIG$signal: the window's $key was not saved"
  done
  [ "$(ini_value Wind S)" = 3 ] || fail "SIG$signal: window state"
done

# --- kill -9: no shutdown runs, the page turns' own writes must hold
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
start_app
turn_pages 4
line=$(ini_value "$section" Labels0)
char=$(ini_value "$section" SubLabels0)
kill -s KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ "$(ini_value "$section" Labels0)" = "$line" ] || fail "kill -9: Labels0 changed"
[ "$(ini_value "$section" SubLabels0)" = "$char" ] || fail "kill -9: SubLabels0 changed"
[ "${char:-0}" -gt 1 ] || fail "kill -9: the last page turn stored no character (SubLabels0=$char)"
[ "$(ini_value Wind W)" = 1280 ] || fail "kill -9: the file lost its other keys"
tail -c 2 "$app/Wenlark.ini" | od -An -c | grep -q '\\r  *\\n' || fail "kill -9: the file ends mid-line"

# The next start reopens at that character and stores it again on quit.
start_app
sleep 0.3
quit_app
[ "$(ini_value "$section" SubLabels0)" = "$char" ] || fail "reopened at character $(ini_value "$section" SubLabels0), not $char"

# --- SIGTERM while a box is open ends as cleanly: here the start-up's own
# box, shown before the window, for a book that is a FIFO
mkfifo "$app/管道.txt"
printf '[Wind]\r\nS=3\r\n[Save]\r\nLastFile=%s\r\n' "$section" > "$app/Wenlark.ini"
"$app/wenlark" "$app/管道.txt" 2>"$work/stderr" &
app_pid=$!
for _ in $(seq 100); do grep -q "Cannot open file" "$work/stderr" && break; sleep 0.1; done
grep -q "Cannot open file" "$work/stderr" || fail "the start-up box did not come"
box=$(visible_window --class wenlark)
[ -n "$box" ] || fail "the start-up box is not shown"
kill -s TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "SIGTERM with the start-up box open did not end the program"; fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "SIGTERM with the start-up box open: exit status $status"
[ "$(ini_value Save LastFile)" = "$section" ] || fail "SIGTERM with the start-up box open: LastFile changed"
[ -n "$(ini_value Regist RunCount)" ] || fail "SIGTERM with the start-up box open: the settings were not written"
tail -c 2 "$app/Wenlark.ini" | od -An -c | grep -q '\\r  *\\n' || fail "SIGTERM with the start-up box open: the file ends mid-line"

echo "1 passed, 0 failed"
