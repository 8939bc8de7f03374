#!/usr/bin/env bash
# "wenlark --chapters BOOK" prints the book's chapter list without a window,
# with the book's stored rule, writes nothing, fails with the "Cannot open
# file" message on a book it cannot read, and leaves a running window alone.
# Usage: chapters_command.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

paragraph='　　他们走了很久，天色渐渐暗了下来，山路也越来越难走，谁也不说话，只听见风声。'
{
  for n in 1 2 3 5 6; do
    case $n in 3) echo "第三章 丙" ;; *) echo "第${n}章 标题" ;; esac
    echo
    for _ in 1 2 3 4; do echo "$paragraph"; done
  done
} > "$app/书.txt"

expected=$(printf '1\tchapter\t1\t第1章 标题\n7\tchapter\t2\t第2章 标题\n13\tchapter\t3\t第三章 丙\n19\tchapter\t5\t第5章 标题\n25\tchapter\t6\t第6章 标题\ngap\t4\t4')

# No display at all: the list needs none.
output=$(cd "$app" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= ./wenlark --chapters 书.txt)
[ "$output" = "$expected" ] || fail "the list is
$output"
[ ! -e "$app/Wenlark.ini" ] || fail "listing the chapters wrote the settings file"

# The book's stored rule is read, and the file stays as it was.
printf '[书.txt]\r\nTocRule="^第[0-9]+章"\r\n' > "$app/Wenlark.ini"
before=$(sha256sum "$app/Wenlark.ini")
output=$("$app/wenlark" --chapters "$app/书.txt")
[ "$(printf '%s\n' "$output" | cut -f1 | tr '\n' ' ')" = "1 7 19 25 " ] || fail "the stored rule was not used:
$output"
[ "$(sha256sum "$app/Wenlark.ini")" = "$before" ] || fail "listing the chapters changed the settings file"

# A book that cannot be read.
status=0
message=$("$app/wenlark" --chapters "$app/Jpg" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "a folder as the book gave status $status"
case "$message" in "Cannot open file \"$app/Jpg\"."*) ;; *) fail "the message was: $message" ;; esac

# A running window is neither asked to open the book nor disturbed.
book="$app/书.txt"
start_app
title=$(xdotool getwindowname "$window")
output=$("$app/wenlark" --chapters "$app/书.txt")
[ "$output" = "$(printf '1\tchapter\t1\t第1章 标题\n7\tchapter\t2\t第2章 标题\n19\tchapter\t5\t第5章 标题\n25\tchapter\t6\t第6章 标题')" ] ||
  fail "beside the window the list is
$output"
sleep 0.5
[ "$(xdotool search --onlyvisible --class wenlark | wc -l)" = 1 ] || fail "more than one window"
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "the window's title changed"
kill -0 "$app_pid" || fail "the window is gone"
quit_app
echo "1 passed, 0 failed"
