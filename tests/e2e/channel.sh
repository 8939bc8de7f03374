#!/usr/bin/env bash
# The single-instance channel reaches nobody but its user. Another user (CI
# runs as root; "nobody" plays the other user) who gets at the socket (its
# folder and the socket opened to everyone on purpose) is turned away
# whatever it sends: the book, the title and Wenlark.ini stay as they were,
# and the window still takes the books of the user's own later starts. A
# squatter in the fallback folder gets nothing, and the real start shows its window.
# Usage: channel.sh PROGRAM_DIR PEER_TOOL
set -euo pipefail
program_dir=$1
peer_tool=$2

source "$(dirname "$0")/session.sh"
start_session "$program_dir"
[ "$(id -u)" = 0 ] || { echo "acting as another user needs root; skipped"; exit 0; }
squatter=
trap '[ -n "$squatter" ] && kill "$squatter" 2>/dev/null; cleanup' EXIT
as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

# Everything the other user runs or reads lives in a folder it may enter.
chmod 0711 "$work"
shared="$work/shared"
mkdir -m 0755 "$shared"
cp "$peer_tool" "$shared/peer"
chmod 0755 "$shared/peer"

for name in 甲 秘; do
  for i in $(seq 1 200); do echo "　　${name}书。天下大势，分久必合，合久必分。"; done > "$app/$name.txt"
done
chmod 0600 "$app/秘.txt"
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
book="$app/甲.txt"
start_app
title=$(xdotool getwindowname "$window")
socket=$(find "$XDG_RUNTIME_DIR" -type s | head -n 1)
[ -n "$socket" ] || fail "the window made no socket in its runtime folder"
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || fail "the runtime folder is open to others"
# As if the folder were open to all: only the peer check is left.
chmod 0711 "$XDG_RUNTIME_DIR"
chmod 0777 "$socket"
ini_before=$(md5sum < "$app/Wenlark.ini")

unchanged() { # what
  [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "$1: the title became $(xdotool getwindowname "$window")"
  [ "$(md5sum < "$app/Wenlark.ini")" = "$ini_before" ] || fail "$1: Wenlark.ini changed"
  kill -0 "$app_pid" 2>/dev/null || fail "$1: the window is gone"
}
encoded() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | sed 's/../%&/g'; }

# --- what the other user sends: every line is refused without an answer
head -c 4000 /dev/urandom | tr -d '\n' > "$shared/garbage"; echo >> "$shared/garbage"
printf '%s\n' "$(encoded "$app/秘.txt")" > "$shared/path"
printf '%s\n' "秘.txt" > "$shared/relative"
printf '%s%%00x\n' "$(encoded "$app/秘.txt")" > "$shared/nul"
printf '%s\n' "$(encoded "$app")" > "$shared/folder"
printf '%s' "$(encoded "$app/秘.txt")" > "$shared/unfinished"
chmod 0644 "$shared"/{garbage,path,relative,nul,folder,unfinished}
# name | bytes | how long the peer stays before it reads the answer (ms)
while IFS='|' read -r what bytes hold; do
  answer=$(as_other "$shared/peer" send "$socket" "$shared/$bytes" "$hold")
  [ "$answer" = "(none)" ] || fail "$what: the other user got the answer $answer"
  sleep 0.3
  unchanged "$what"
done <<'CASES'
a path to a file only the user may read|path|0
a random 4 KB line|garbage|0
a relative path|relative|0
a path with a NUL inside|nul|0
a folder|folder|0
a line never ended|unfinished|3000
CASES

# --- an endless line: cut off, memory bounded
rss() { awk '/^VmRSS/{print $2}' "/proc/$app_pid/status"; }
rss_before=$(rss)
answer=$(as_other "$shared/peer" endless "$socket" 512)
[ "$answer" = "(none)" ] || fail "an endless line: answer $answer"
rss_after=$(rss)
[ $((rss_after - rss_before)) -lt 51200 ] || fail "an endless line: memory grew from $rss_before to $rss_after kB"
unchanged "an endless line"

# --- many connections: the window keeps few descriptors, and the user still gets through
as_other "$shared/peer" flood "$socket" 1100 4000 > "$shared/flooded" &
flood_pid=$!
sleep 2
fds=$(ls "/proc/$app_pid/fd" | wc -l)
[ "$fds" -lt 200 ] || fail "1100 connections: the window holds $fds descriptors"
wait "$flood_pid"
unchanged "1100 connections"

# The user's own later start still hands its book over (with the folder
# private again: a start never uses one that others may enter).
chmod 0700 "$XDG_RUNTIME_DIR"
timeout 30 "$app/wenlark" "$app/秘.txt" || fail "the user's own second start did not end at once"
for _ in $(seq 30); do [ "$(ini_value Save LastFile)" = "秘.txt" ] && break; sleep 0.1; done
[ "$(ini_value Save LastFile)" = "秘.txt" ] || fail "the user's own start did not hand its book over"
quit_app

# --- squatters in the fallback folder: the real start shows its window and hands nothing over
unset XDG_RUNTIME_DIR
export TMPDIR="$work/tmp"
mkdir -m 1777 "$TMPDIR"
# The channel's name, as the program derives it from its folder.
name="wenlark-$(printf '%s' "$app/" | sha256sum | cut -c1-32)"
for behaviour in answer silent; do
  rm -rf "$TMPDIR/wenlark-0"
  as_other mkdir -m 0777 "$TMPDIR/wenlark-0"
  : > "$shared/heard"; chmod 0666 "$shared/heard"
  # setpriv runs the peer in its own process: $! is the squatter itself.
  setpriv --reuid=65534 --regid=65534 --clear-groups "$shared/peer" squat "$TMPDIR/wenlark-0/$name" "$shared/heard" "$behaviour" &
  squatter=$!
  sleep 0.5
  start_app
  [ "$(xdotool getwindowname "$window")" != "" ] || fail "squatter that $behaviour""s: no window"
  [ ! -s "$shared/heard" ] || fail "squatter that $behaviour""s heard: $(cat "$shared/heard")"
  quit_app
  kill "$squatter"; wait "$squatter" 2>/dev/null || true
  squatter=
done
echo "1 passed, 0 failed"
