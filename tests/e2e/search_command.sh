#!/usr/bin/env bash
# `wenlark --search WORD BOOK…` prints the hits and their count, opens no
# window (no display is set) and writes no settings file.
# Usage: search_command.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -r "$program_dir" "$work/app"
app=$work/app
rm -f "$app/Wenlark.ini"
printf '第一回\r\n　　宝玉笑道：“宝玉在此。”\r\n' > "$work/a.txt"
printf '宝玉\n' | iconv -f UTF-8 -t GBK > "$work/b.txt"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$app/wenlark" --search 宝玉 "$work/a.txt" "$work/b.txt" \
  > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 0 ] || fail "status $status: $(cat "$work/err")"
expected=$(printf '%s\t2\t　　宝玉笑道：“宝玉在此。”\n%s\t2\t　　宝玉笑道：“宝玉在此。”\n%s\t1\t宝玉\n' \
  "$work/a.txt" "$work/a.txt" "$work/b.txt")
[ "$(cat "$work/out")" = "$expected" ] || fail "output: $(cat "$work/out")"
grep -q '^3 hits, .* ms$' "$work/err" || fail "summary: $(cat "$work/err")"
[ ! -e "$app/Wenlark.ini" ] || fail "a settings file was written"
echo "search command: ok"
