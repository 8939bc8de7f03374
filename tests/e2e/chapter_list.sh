#!/usr/bin/env bash
# The chapter list in the real window: T opens it, Enter jumps and stores the
# place, N and Y mark entries, R keeps a rule typed in its row (where "f"
# quits nothing), H marks the page's first line; the marks and the rule are
# in the book's section and the next start lists the book with them.
# Usage: chapter_list.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

paragraph='　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争，又并入于汉。'
{
  for n in $(seq 1 30); do
    echo "第${n}章 标题"
    echo
    for _ in 1 2 3 4 5 6; do echo "$paragraph"; done
    if [ "$n" = 3 ]; then printf '第一章 龙之血脉\n\n%s\n' "$paragraph"; fi
  done
} > "$app/书.txt"
last_heading=$(grep -n '^第30章' "$app/书.txt" | cut -d: -f1)
stray=$(grep -n '^第一章' "$app/书.txt" | cut -d: -f1)

book="$app/书.txt"
start_app
key() { xdotool key --window "$window" "$@"; sleep 0.3; }

# T, End, Enter: the last chapter, stored as a page turn stores it.
key t; sleep 0.5
key End Return
[ "$(ini_value 书.txt Labels0)" = "$((last_heading - 1))" ] || fail "Enter did not jump to the last chapter"
[ "$(ini_value 书.txt SubLabels0)" = 1 ] || fail "the jump did not start the page at its first character"

# N on the first row, then Y on the doubted line, two rows below.
key t; sleep 0.5
key Home n; sleep 0.3
case "$(ini_value 书.txt TocNo)" in 1:????) ;; *) fail "N stored TocNo=$(ini_value 书.txt TocNo)" ;; esac
key Down Down y; sleep 0.3
case "$(ini_value 书.txt TocYes)" in "$stray":????) ;; *) fail "Y stored TocYes=$(ini_value 书.txt TocYes)" ;; esac

# R: the rule row has the keyboard, so "f" is typed, not obeyed.
key r
xdotool type --window "$window" --delay 50 'f'; sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "f in the rule row quit the program"
key BackSpace
xdotool type --window "$window" --delay 50 '[0-9]+.\s'; sleep 0.3
key Return Escape
# The settings writer quotes a value only where its ends need it.
[ "$(ini_value 书.txt TocRule)" = '[0-9]+.\s' ] || fail "Enter stored TocRule=$(ini_value 书.txt TocRule)"

# H on the first page: chapter 1 was taken off, so it becomes a heading again.
key Home h
case "$(ini_value 书.txt TocYes)" in *1:????) ;; *) fail "H stored TocYes=$(ini_value 书.txt TocYes)" ;; esac
[ -z "$(ini_value 书.txt TocNo)" ] || fail "H left TocNo=$(ini_value 书.txt TocNo)"
quit_app

# The next start lists the book with the rule and the marks.
listed=$("$app/wenlark" --chapters "$app/书.txt" | cut -f1,3 | tr '\t\n' ': ')
expected="1:1 $(for n in $(seq 2 30); do printf '%s:%s ' "$(grep -n "^第${n}章" "$app/书.txt" | cut -d: -f1)" "$n"; done)"
expected=$(printf '%s' "$expected" | awk -v s="$stray" '{ for (i = 1; i <= NF; i++) { split($i, p, ":"); if (!done && p[1] > s) { printf "%s:1 ", s; done = 1 } printf "%s ", $i } }')
[ "$listed" = "$expected" ] || fail "after a restart the list is $listed, not $expected"
start_app
key t; sleep 0.5
key Home Return
[ "$(ini_value 书.txt Labels0)" = 0 ] || fail "after a restart Enter on the first row went to $(ini_value 书.txt Labels0)"
quit_app
echo "1 passed, 0 failed"
