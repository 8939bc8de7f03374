#!/usr/bin/env bash
# `wenlark --encoding FILE…` prints each file's encoding and the step that
# decided it, opens no window (there is no display to open one on) and leaves
# the program folder's settings alone.
# Usage: encoding_report.sh PROGRAM_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$1" "$work/Wenlark"
app="$work/Wenlark"
printf '[Save]\r\nLastFile=a.txt\r\n' > "$app/Wenlark.ini"
before=$(ls -l --time-style=+%s.%N "$app" | md5sum)

books="$work/books"
mkdir "$books"
printf '\xEF\xBB\xBF\xE4\xB8\xAD' > "$books/marked utf-8.txt"
printf '\xE4\xB8\xAD\xE6\x96\x87' > "$books/utf-8.txt"
printf '\xD6\xD0\xCE\xC4\r\n' > "$books/gbk.txt"
printf '\xD6\xD0\x95\x32\x82\x36\xCE\xC4' > "$books/gb18030.txt"
# 第一回 甄士隐梦幻识通灵，贾雨村风尘怀闺秀。 in UTF-16 without a mark, both ways.
printf '\x2C\x7B\x00\x4E\xDE\x56\x00\x30\x04\x75\xEB\x58\x90\x96\xA6\x68\x7B\x5E\xC6\x8B\x1A\x90\x75\x70\x0C\xFF\x3E\x8D\xE8\x96\x51\x67\xCE\x98\x18\x5C\x00\x60\xFA\x95\xC0\x79\x02\x30\x0D\x00\x0A\x00\x00\x00' > "$books/utf-16le.txt"
printf '\x7B\x2C\x4E\x00\x56\xDE\x30\x00\x75\x04\x58\xEB\x96\x90\x68\xA6\x5E\x7B\x8B\xC6\x90\x1A\x70\x75\xFF\x0C\x8D\x3E\x96\xE8\x67\x51\x98\xCE\x5C\x18\x60\x00\x95\xFA\x79\xC0\x30\x02\x00\x0D\x00\x0A\x00\x00' > "$books/utf-16be.txt"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app/wenlark" --encoding \
  "$books/marked utf-8.txt" "$books/utf-8.txt" "$books/gbk.txt" "$books/gb18030.txt" \
  "$books/utf-16le.txt" "$books/utf-16be.txt")
expected=$(printf '%s\n' \
  "$books/marked utf-8.txt	UTF-8+BOM	step 1" \
  "$books/utf-8.txt	UTF-8	step 3" \
  "$books/gbk.txt	CP936	step 4" \
  "$books/gb18030.txt	GB18030	step 5" \
  "$books/utf-16le.txt	UTF-16LE	step 2" \
  "$books/utf-16be.txt	UTF-16BE	step 2")
[ "$out" = "$expected" ] || { echo "FAIL: the report was:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1; }

# A file that is not there: its message, exit code 1, the others still reported.
code=0
out=$(env -u DISPLAY "$app/wenlark" --encoding "$books/gone.txt" "$books/gbk.txt" 2>"$work/errors") || code=$?
[ "$code" = 1 ] || { echo "FAIL: exit code $code for a missing file"; exit 1; }
[ "$out" = "$books/gbk.txt	CP936	step 4" ] || { echo "FAIL: after a missing file: $out"; exit 1; }
grep -q "gone.txt" "$work/errors" || { echo "FAIL: no message for the missing file"; exit 1; }

after=$(ls -l --time-style=+%s.%N "$app" | md5sum)
[ "$before" = "$after" ] || { echo "FAIL: the program folder changed"; ls -la "$app"; exit 1; }
[ "$(cat "$app/Wenlark.ini")" = "$(printf '[Save]\r\nLastFile=a.txt\r\n')" ] || { echo "FAIL: settings changed"; exit 1; }
echo "1 passed, 0 failed"
