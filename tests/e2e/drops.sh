#!/usr/bin/env bash
# Files dropped on the real window over XDND, as a file manager drops them:
# the pointer refuses a drag that would import nothing; a drop that fails is
# reported after the drop has finished and changes nothing, not even after
# kill -9; SIGTERM while its box is open ends the program cleanly; three
# different books of one name are all kept; and a book opened by its path
# from another folder comes back at the next start.
# Usage: drops.sh PROGRAM_DIR XDND_DROP_SOURCE
set -euo pipefail
program_dir=$1
xdnd_source=$2

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

xdnd="$work/xdnd-drop"
cc -O2 -o "$xdnd" "$xdnd_source" -lX11 || { echo "cannot build xdnd-drop (libx11-dev)"; exit 1; }
errors="$work/stderr"
: >"$errors"
guide="使用说明.txt"
guide_title="$guide - Wenlark v2.2"
drops="$work/drops"
mkdir -p "$drops"

settings_on_guide() {
  printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n[Save]\r\nLastFile=%s\r\n[%s]\r\nLabels0=2\r\n' \
    "$guide" "$guide" >"$app/Wenlark.ini"
}

start_reader() { # [book]: start_app, with its errors kept in $errors and more patience on a busy machine
  local attempt
  for attempt in 1 2 3; do
    local before
    before=$(wc -c <"$errors")
    "$app/wenlark" ${1:+"$1"} 2>>"$errors" &
    app_pid=$!
    window=
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --class wenlark 2>/dev/null | head -n 1 || true)
      [ -n "$window" ] && break
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$window" ] && break
    # Xvfb, busy with the clients of the step before, now and then refuses a
    # connection for a moment; the program then ends inside Qt before any of
    # its own code runs. That start is tried again; any other end fails.
    if ! kill -0 "$app_pid" 2>/dev/null && [ "$attempt" -lt 3 ] &&
      tail -c +"$((before + 1))" "$errors" | grep -q "could not connect to display"; then
      sleep 0.5
      continue
    fi
    kill -0 "$app_pid" 2>/dev/null || { cat "$errors"; fail "the program ended before its window appeared${1:+ on $1}"; }
    break
  done
  [ -n "$window" ] || fail "the window did not appear${1:+ on $1}"
  sleep 0.5
  xdotool mousemove --window "$window" 600 400
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

title() { xdotool getwindowname "$window"; }

drop() { # files...: prints xdnd-drop's status (0 accepted and finished, 2 refused, 4 no finish in time)
  local status=0
  XDND_STATUS_TIMEOUT_MS=3000 XDND_FINISH_TIMEOUT_MS=3000 "$xdnd" "$window" "$@" 2>>"$work/xdnd.log" || status=$?
  echo "$status"
}

wait_for_message() { # text: waits until the program has reported it
  for _ in $(seq 100); do grep -qF "$1" "$errors" && return 0; sleep 0.1; done
  cat "$errors"
  fail "no message \"$1\""
}

boxes_open() { xdotool search --onlyvisible --class wenlark 2>/dev/null | grep -vx "$window" | wc -l; }

wait_for_box() {
  for _ in $(seq 50); do [ "$(boxes_open)" -gt 0 ] && return 0; sleep 0.1; done
  fail "no message box appeared"
}

same_as_before() { # what: the guide is still the open book, at its place, and the settings say so
  [ "$(title)" = "$guide_title" ] || fail "$1: the title is \"$(title)\""
  settings_as_before "$1"
}

settings_as_before() { # what
  [ "$(ini_value Save LastFile)" = "$guide" ] || fail "$1: LastFile is $(ini_value Save LastFile)"
  [ "$(ini_value "$guide" Labels0)" = 2 ] || fail "$1: the guide's place changed"
}

reopens_the_guide() { # what: after a kill -9, the next start reads the guide again without a word
  : >"$errors"
  start_reader
  [ "$(title)" = "$guide_title" ] || fail "$1: the next start opened \"$(title)\""
  ! grep -q "Cannot" "$errors" || { cat "$errors"; fail "$1: the next start reported an error"; }
  quit_app
}

refused_copy() { # a read-only book where the copy would go, another book of that name to drop
  rm -f "$app/只读.txt"
  echo "程序目录里的只读书。" >"$app/只读.txt"
  chmod 444 "$app/只读.txt"
  mkdir -p "$drops/other"
  echo "另一本同名的书。" >"$drops/other/只读.txt"
  echo "$drops/other/只读.txt"
}

passed=0

# --- the pointer refuses what a drop would ignore
printf 'notes\r\n' >"$drops/notes.text"
printf 'ab' >"$drops/tiny.txt"
mkdir "$drops/folder.txt"
printf '正文\r\n' >"$drops/book.txt"
settings_on_guide
start_reader
for refused in "$drops/notes.text" "$drops/tiny.txt" "$drops/folder.txt" "$drops/gone.txt"; do
  [ "$(drop "$refused")" = 2 ] || fail "the drag of $refused was not refused"
done
[ "$(drop "$drops/notes.text" "$drops/book.txt")" = 2 ] || fail "a drag whose first file is no book was not refused"
same_as_before "refused drags"
passed=$((passed + 1))

# --- a refused copy: the drop finishes at once, its box comes after it, and
# SIGTERM while the box is open saves and ends with status 0
status=$(drop "$(refused_copy)")
[ "$status" = 0 ] || fail "the refused copy's drop did not finish (xdnd-drop status $status): a box inside the drop?"
wait_for_message "Cannot create file \"$app/只读.txt\". Permission denied"
wait_for_box
same_as_before "a refused copy"
kill -s TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "SIGTERM with a box open did not end the program"; fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "SIGTERM with a box open: exit status $status"
tail -c 2 "$app/Wenlark.ini" | od -An -c | grep -q '\\r  *\\n' || fail "SIGTERM with a box open: the settings file ends mid-line"
[ "$(ini_value Wind S)" = 3 ] || fail "SIGTERM with a box open: the window was not saved"
[ "$(ini_value Save LastFile)" = "$guide" ] || fail "SIGTERM with a box open: LastFile is $(ini_value Save LastFile)"
[ "$(cat "$app/只读.txt")" = "程序目录里的只读书。" ] || fail "the read-only book was replaced"
passed=$((passed + 1))

# --- failed drops, then kill -9: the next start reads the same book
unreadable=
if [ "$(id -u)" != 0 ]; then
  printf '读不了。\r\n' >"$drops/读不了.txt"
  chmod 000 "$drops/读不了.txt"
  unreadable="$drops/读不了.txt"
elif [ -e /sys/bus/pci/rescan ] && ! head -c 1 /sys/bus/pci/rescan >/dev/null 2>&1; then
  # Root reads every file; a write-only attribute of the kernel refuses even root.
  ln -s /sys/bus/pci/rescan "$drops/读不了.txt"
  unreadable="$drops/读不了.txt"
fi
for failure in unreadable refused; do
  if [ "$failure" = unreadable ]; then
    [ -n "$unreadable" ] || { echo "(no file unreadable for this user here: that row is left out)"; continue; }
    dropped=$unreadable
    message="Cannot open file \"$unreadable\"."
  else
    dropped=$(refused_copy)
    message="Cannot create file \"$app/只读.txt\"."
  fi
  settings_on_guide
  : >"$errors"
  start_reader
  [ "$(drop "$dropped")" = 0 ] || fail "$failure: the drop did not finish"
  wait_for_message "$message"
  wait_for_box
  same_as_before "$failure"
  kill -s KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  settings_as_before "$failure, then kill -9"
  reopens_the_guide "$failure, then kill -9"
  passed=$((passed + 1))
done

# --- three different books named small.txt: every one is kept
settings_on_guide
start_reader
for n in 1 2 3; do
  mkdir -p "$drops/$n"
  printf '第%s本书\r\n正文。\r\n' "$n" >"$drops/$n/small.txt"
  [ "$(drop "$drops/$n/small.txt")" = 0 ] || fail "drop $n was not taken"
  [ "$(title)" = "small.txt - Wenlark v2.2" ] || fail "drop $n: the title is \"$(title)\""
done
quit_app
[ "$(head -n 1 "$app/small.txt" | tr -d '\r')" = "第3本书" ] || fail "small.txt is not the last book dropped"
[ "$(head -n 1 "$app/small.txt.bak" | tr -d '\r')" = "第1本书" ] || fail "small.txt.bak is not the first book"
[ "$(head -n 1 "$app/small.txt.bak2" | tr -d '\r')" = "第2本书" ] || fail "small.txt.bak2 is not the second book"
passed=$((passed + 1))

# --- a book opened by its path from another folder comes back at the next start
mkdir -p "$work/far away"
for i in $(seq 1 300); do echo "　　第${i}段。天下大势，分久必合，合久必分。"; done >"$work/far away/远方.txt"
settings_on_guide
start_reader "$work/far away/远方.txt"
[ "$(title)" = "远方.txt - Wenlark v2.2" ] || fail "the book given by path did not open"
xdotool key --window "$window" space space
sleep 0.3
quit_app
place=$(ini_value "远方.txt" Labels0)
[ "${place:-0}" -gt 0 ] || fail "the far book's place was not stored"
start_reader
[ "$(title)" = "远方.txt - Wenlark v2.2" ] || fail "the next start did not find the far book (\"$(title)\")"
quit_app
[ "$(ini_value "远方.txt" Labels0)" = "$place" ] || fail "the far book came back at another place"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
