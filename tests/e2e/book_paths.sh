#!/usr/bin/env bash
# Starts the real program on paths a user meets that are no ordinary book:
# each must be reported (or, for an odd but valid name, just work) and must
# never open the last book in its place.
# Usage: book_paths.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1
source "$(dirname "$0")/session.sh"
start_session "$program_dir"

last_book="使用说明.txt" # the program folder's own book, the last one read
mkdir "$app/目录.txt"
mkfifo "$app/管道.txt"
ln -s /dev/zero "$app/零.txt"
errors="$work/stderr"

fresh_settings() {
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n[Save]\r\nLastFile=%s\r\n[%s]\r\nLabels0=2\r\n' \
    "$1" "$last_book" > "$app/Wenlark.ini"
}

start_on() { # argument (may be empty: the last book)
  if [ -n "$1" ]; then "$app/wenlark" "$1" 2>"$errors" & else "$app/wenlark" 2>"$errors" & fi
  app_pid=$!
}

close_box() { # the message's box is shown before the window; Return closes it
  local box
  for _ in $(seq 100); do grep -q "Cannot open file" "$errors" && break; sleep 0.1; done
  box=$(visible_window --name "Wenlark v2.2")
  [ -n "$box" ] || fail "no message box appeared"
  sleep 0.3
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --window "$box" Return 2>/dev/null || true
  for _ in $(seq 50); do xdotool getwindowname "$box" >/dev/null 2>&1 || break; sleep 0.1; done
}

# case | the argument ("" starts on the last book) | LastFile before | the reason given
cases=(
  "a folder named like a book|$app/目录.txt||Is a directory"
  "a FIFO (reading it would wait for ever)|$app/管道.txt||Not a regular file"
  "a link to /dev/zero (it never ends)|$app/零.txt||Not a regular file"
  "the last book is now a folder||目录.txt|Is a directory"
)
passed=0
for row in "${cases[@]}"; do
  IFS='|' read -r what argument last reason <<<"$row"
  fresh_settings "${last:-$last_book}"
  start_on "$argument"
  close_box
  path=${argument:-$app/$last}
  grep -qxF "Cannot open file \"$path\". $reason" "$errors" || { cat "$errors"; fail "$what: the message"; }
  window=$(visible_window --name "Wenlark v2.2")
  [ -n "$window" ] || fail "$what: the window did not appear"
  [ "$(xdotool getwindowname "$window")" = "Wenlark v2.2" ] || fail "$what: a book was opened"
  xdotool mousemove --window "$window" 600 400
  quit_app
  [ "$(ini_value Save LastFile)" = "${last:-$last_book}" ] || fail "$what: LastFile changed"
  [ "$(ini_value "$last_book" Labels0)" = 2 ] || fail "$what: the last book's place changed"
  passed=$((passed + 1))
done

# A name with a line break: it opens, keeps its place under a section the
# settings file can hold, and no write of the settings is refused.
book="$app/第一
第二.txt"
for i in $(seq 1 400); do echo "　　第${i}段。天下大势，分久必合，合久必分。"; done > "$book"
fresh_settings "$last_book"
start_on "$book"
window=$(visible_window --name "第一")
[ -n "$window" ] || { cat "$errors"; fail "the book with a line break did not open"; }
sleep 0.5
xdotool mousemove --window "$window" 600 400
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" space; sleep 0.3
xdotool key --window "$window" l; sleep 0.3
quit_app
section=$(printf '第一\xef\xbf\xbd第二.txt')
[ "$(ini_value "$section" Labels0)" -gt 0 ] || fail "the page turn was not stored"
[ "$(ini_value "$section" Labels1)" -gt 0 ] || fail "L set no bookmark"
[ "$(ini_value "$section" SubLabels0)" != "" ] || fail "quitting did not store the place"
[ "$(ini_value Save LastFile)" = "$section" ] || fail "LastFile"
! grep -q "Unable to write" "$errors" || { cat "$errors"; fail "a settings write was refused"; }
passed=$((passed + 1))

# A name in GBK bytes, as archives made on a Chinese Windows unpack: given as
# the argument it opens under the name it reads as in CP936, and the next
# start without an argument finds it again.
gbk_book="$app/$(printf '\xce\xd2\xb5\xc4\xca\xe9').txt" # 我的书.txt
for i in $(seq 1 400); do echo "第${i}段。山不在高，有仙则名。"; done > "$gbk_book"
fresh_settings "$last_book"
start_on "$gbk_book"
window=$(visible_window --name "我的书")
[ -n "$window" ] || { cat "$errors"; fail "the GBK-named book did not open"; }
sleep 0.5
xdotool mousemove --window "$window" 600 400
xdotool key --window "$window" space space; sleep 0.3
quit_app
[ "$(ini_value Save LastFile)" = "我的书.txt" ] || fail "LastFile is not the GBK name as it reads"
place=$(ini_value "我的书.txt" Labels0)
[ "${place:-0}" -gt 0 ] || fail "the GBK-named book's place was not stored"
start_on ""
window=$(visible_window --name "我的书")
[ -n "$window" ] || { cat "$errors"; fail "the next start did not reopen the GBK-named book"; }
xdotool mousemove --window "$window" 600 400
quit_app
[ "$(ini_value "我的书.txt" Labels0)" = "$place" ] || fail "the reopened GBK-named book lost its place"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
