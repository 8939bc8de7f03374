#!/usr/bin/env bash
# The stored window place is the outer rectangle: a start and a quit under a
# window manager leave it as it was, and a size far beyond the screen comes
# up at most as large as the screen and is stored so. Full screen and back,
# a move, a maximize and restore and a minimize keep the place and the mode.
# Usage: window_placement.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"


book="$app/书.txt"
{
  for i in $(seq 1 200); do echo '　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。'; done
} > "$book"

place() { # the stored X Y W H S on one line
  echo "$(ini_value Wind X) $(ini_value Wind Y) $(ini_value Wind W) $(ini_value Wind H) $(ini_value Wind S)"
}

# A key to the focused window through XTEST, press and release alike: F11
# makes the window anew, and a release sent to the old one would be lost and
# leave the key repeating.
press() { # key
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
  sleep 1
}

start_and_quit() {
  start_app
  quit_app
}

# A size beyond the screen is fitted to it, with and without a window manager.
huge_size() { # what
  printf '[Wind]\r\nX=100\r\nY=80\r\nW=99999999\r\nH=99999999\r\nS=3\r\n' > "$app/Wenlark.ini"
  start_and_quit
  local w h
  w=$(ini_value Wind W)
  h=$(ini_value Wind H)
  [ "$w" -le 1920 ] && [ "$h" -le 1080 ] || fail "$1: stored $w x $h, larger than the screen"
  [ "$w" -ge 800 ] && [ "$h" -ge 600 ] || fail "$1: stored $w x $h, below the smallest window"
}

huge_size "no window manager"

start_openbox

# Each start and quit must leave the outer rectangle as it was.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
for round in 1 2; do
  start_and_quit
  [ "$(place)" = "100 80 900 700 3" ] || fail "round $round under openbox: stored $(place), not 100 80 900 700 3"
done

huge_size "openbox"

# The smallest window is an outer size: 800 x 600 stays 800 x 600.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=800\r\nH=600\r\nS=3\r\n' > "$app/Wenlark.ini"
start_and_quit
[ "$(place)" = "100 80 800 600 3" ] || fail "800 x 600 under openbox: stored $(place)"

# A first start (full screen), F11 back to a window and quit keeps the first size.
rm -f "$app/Wenlark.ini"
start_app
press F11
quit_app
[ "$(ini_value Wind W) $(ini_value Wind H) $(ini_value Wind S)" = "800 600 3" ] ||
  fail "first start, F11, quit: stored $(place), not 800 x 600 in a window"

# A window moved by the user comes back from full screen where it was moved.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
start_app
xdotool windowmove "$window" 300 200
sleep 1
press F11
# xdotool places the inside at 300, 200; the frame's corner is a little above and left.
moved="$(ini_value Wind X) $(ini_value Wind Y)"
read -r mx my <<<"$moved"
[ "$mx" -gt 280 ] && [ "$mx" -le 300 ] && [ "$my" -gt 160 ] && [ "$my" -le 200 ] ||
  fail "full screen did not store the moved place: $(place)"
press F11
quit_app
[ "$(place)" = "$moved 900 700 3" ] || fail "moved, F11, F11, quit: stored $(place), not $moved 900 700 3"

# Maximized and restored, the window stores its normal place at once (a kill
# loses nothing) and comes back there from full screen.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=3\r\n' > "$app/Wenlark.ini"
start_app
inside() { xdotool getwindowgeometry "$window" | awk '/Geometry/{print $2}'; }
normal_inside=$(inside)
# Openbox toggles maximize on a double click on the title bar.
xdotool mousemove 500 90 click --repeat 2 --delay 80 1
sleep 1
[ "$(inside)" != "$normal_inside" ] || fail "the double click did not maximize the window"
xdotool mousemove 500 8 click --repeat 2 --delay 80 1
sleep 1.5
[ "$(ini_value Wind X) $(ini_value Wind Y) $(ini_value Wind W) $(ini_value Wind H)" = "100 80 900 700" ] ||
  fail "restored: stored $(place), not 100 80 900 700"
xdotool mousemove --window "$window" 600 400
press F11
press F11
quit_app
[ "$(place)" = "100 80 900 700 3" ] || fail "maximized, restored, F11, F11, quit: stored $(place)"

# Minimized from full screen, the window is stored minimized.
printf '[Wind]\r\nX=100\r\nY=80\r\nW=900\r\nH=700\r\nS=0\r\n' > "$app/Wenlark.ini"
start_app
press a
kill -s TERM "$app_pid"
wait "$app_pid" || fail "the program exited with an error after SIGTERM"
app_pid=
xdotool keyup a 2>/dev/null || true
[ "$(ini_value Wind S)" = "2" ] || fail "A in full screen, then closed: stored $(place), not S=2"
echo "1 passed, 0 failed"
