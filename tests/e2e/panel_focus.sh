#!/usr/bin/env bash
# Under a window manager, hiding the settings panel gives the keys back to
# the page: after each way of hiding it (S, O, Tab, the close button, the side
# zone) two presses of Space turn two pages, and the panel stays hidden.
# Usage: panel_focus.sh PROGRAM_DIR
set -euo pipefail
program_dir=$1

source "$(dirname "$0")/session.sh"
start_session "$program_dir"


book="$app/长书.txt"
{
  for i in $(seq 1 3000); do echo "　　第${i}段：天下大势，分久必合，合久必分。"; done
} > "$book"
section="长书.txt"

start_openbox

# Keys through XTEST to the focused window, as a keyboard sends them.
press() { # key
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
  sleep 0.6
}

# The first start comes up in full screen: the page is the screen.
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
panel_x=$(( (WIDTH - 438) / 2 ))
panel_y=$(( (HEIGHT - 345) / 2 ))

hide_by() { # way
  case "$1" in
    s | o | Tab) press "$1" ;;
    close) xdotool mousemove $((panel_x + 438 - 14)) $((panel_y + 12)) click 1; sleep 0.6 ;;
    zone) xdotool mousemove 30 200 click 1; sleep 0.6 ;;
  esac
  xdotool mousemove $((WIDTH - 200)) $((HEIGHT - 200)) # off the panel and the zones
}

for way in s o Tab close zone; do
  press s
  hide_by "$way"
  first=$(ini_value "$section" Labels0)
  press space
  second=$(ini_value "$section" Labels0)
  press space
  third=$(ini_value "$section" Labels0)
  [ "$second" -gt "$first" ] && [ "$third" -gt "$second" ] ||
    fail "hidden by $way: Space, Space left the reading line at $first, $second, $third"
done

quit_app
echo "panel_focus: ok"
