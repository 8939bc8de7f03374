#!/usr/bin/env bash
# Bad settings files and names: a Wenlark.ini that is a FIFO, a folder or
# /dev/zero never hangs the program (a window or a message comes within a few
# seconds, and SIGTERM still ends it); a program folder named in GBK bytes is
# where the settings go; book names with quotes or blanks at their ends reopen
# as themselves.
# Usage: settings_file.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

for i in $(seq 1 200); do echo "　　天下大势，分久必合，合久必分。"; done > "$app/甲.txt"

# A failure prints the file: never a FIFO, which would block the printing.
fail() {
  [ -f "$app/Wenlark.ini" ] || rm -rf "$app/Wenlark.ini"
  echo "FAIL: $*"
  cat "$app/Wenlark.ini" 2>/dev/null
  exit 1
}

any_window() { # seconds
  local w
  for _ in $(seq $(($1 * 10))); do
    w=$(xdotool search --onlyvisible --class wenlark 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
ends_on_term() { # what
  kill -s TERM "$app_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then kill -s KILL "$app_pid"; app_pid=; fail "$1: SIGTERM did not end the program"; fi
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# --- Wenlark.ini that is no regular file, at start
for kind in fifo folder dev-zero; do
  rm -rf "$app/Wenlark.ini"
  case $kind in
    fifo) mkfifo "$app/Wenlark.ini" ;;
    folder) mkdir "$app/Wenlark.ini" ;;
    dev-zero) ln -s /dev/zero "$app/Wenlark.ini" ;;
  esac
  "$app/wenlark" "$app/甲.txt" &
  app_pid=$!
  any_window 10 > /dev/null || { kill -s KILL "$app_pid"; app_pid=; fail "$kind at start: no window or message"; }
  ends_on_term "$kind at start"
  case $kind in
    fifo) [ -p "$app/Wenlark.ini" ] || fail "the FIFO was replaced" ;;
    folder) [ -d "$app/Wenlark.ini" ] || fail "the folder was replaced" ;;
    dev-zero) [ -L "$app/Wenlark.ini" ] || fail "the link was replaced" ;;
  esac
done

# --- a FIFO swapped in while the program runs: a page turn must not hang it
rm -rf "$app/Wenlark.ini"
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
book="$app/甲.txt"
start_app
rm "$app/Wenlark.ini"
mkfifo "$app/Wenlark.ini"
xdotool key --window "$window" Next
sleep 1
windows=$(xdotool search --onlyvisible --class wenlark | wc -l)
rm -f "$app/Wenlark.ini" # before a failure prints the file
[ "$windows" -ge 2 ] || { ends_on_term "a FIFO swapped in"; fail "a FIFO swapped in: no message"; }
ends_on_term "a FIFO swapped in"

# --- names that begin or end with a quote or a blank reopen as themselves
for name in '"x.txt"' ' lead.txt' 'tail.txt ' "'q.txt'"; do
  cp "$app/甲.txt" "$app/$name"
  # The name without its quotes and blanks is another book.
  stripped=$(printf '%s' "$name" | sed "s/^[\"' ]*//; s/[\"' ]*\$//")
  for i in $(seq 1 50); do echo "　　另一本书。"; done > "$app/$stripped"
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
  book="$app/$name"
  start_app
  title=$(xdotool getwindowname "$window")
  quit_app
  book=
  start_app
  again=$(xdotool getwindowname "$window")
  quit_app
  [ "$again" = "$title" ] || fail "[$name] reopened as '$again', not '$title'"
  rm -f "$app/$name" "$app/$stripped"
done

# --- a program folder named in GBK bytes (中文, not UTF-8): the settings stay in it
[ ! -e /Wenlark.ini ] || { echo "/Wenlark.ini exists before the test; cannot tell"; exit 1; }
gbk="$work/$(printf '\xd6\xd0\xce\xc4')"
mv "$app" "$gbk"
app=$gbk
rm -f "$app/Wenlark.ini"
book="$app/甲.txt"
start_app
quit_app
[ -f "$app/Wenlark.ini" ] || fail "no Wenlark.ini in the GBK-named folder"
if [ -e /Wenlark.ini ]; then rm -f /Wenlark.ini; fail "the settings went to /Wenlark.ini"; fi
[ "$(ini_value Save LastFile)" = 甲.txt ] || fail "the GBK-named folder's book was not opened"
echo "1 passed, 0 failed"
