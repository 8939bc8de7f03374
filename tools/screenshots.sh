#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb, so that
# they never go stale: a page on a light, a middle and a dark style, the
# settings panel, the bookmark bar of a framed window and the chapter list.
# Usage: tools/screenshots.sh [PROGRAM_DIR] [OUTPUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program_dir=${1:-$here/build/Wenlark}
out_dir=${2:-$here/docs}
mkdir -p "$out_dir"
[ -x "$program_dir/wenlark" ] || { echo "build the program first: $program_dir/wenlark is missing"; exit 1; }

source "$here/tests/e2e/session.sh"
start_session "$program_dir"

guide=$(cd "$app" && ls ./*.txt | head -n 1)
book="$app/${guide#./}"
# A framed 1280 x 800 window at the screen's corner, without a window manager.
printf '[Wind]\r\nX=0\r\nY=0\r\nW=1280\r\nH=800\r\nS=3\r\n' > "$app/Wenlark.ini"
start_app
shot() { sleep 0.6; import -display "$display" -window root -crop 1280x800+0+0 +repage "$out_dir/$1"; }

xdotool key --window "$window" space space; sleep 0.3
for style in "1 page-light" "7 page-middle" "0 page-dark"; do
  set -- $style
  xdotool key --window "$window" "$1"
  # Beside the window, outside the picture: over the page the window's
  # tooltip would show.
  xdotool mousemove 1600 1000
  shot "$2.png"
done

# The panel on the style page of the light style.
xdotool key --window "$window" 1; sleep 0.3
xdotool key --window "$window" s; sleep 0.5
panel_x=$(( (1280 - 438) / 2 ))
panel_y=$(( (800 - 345) / 2 ))
xdotool mousemove $((panel_x + 120)) $((panel_y + 12)); sleep 0.2; xdotool click 1; sleep 0.3
xdotool mousemove $((panel_x + 20)) $((panel_y + 330))
shot panel.png
xdotool key --window "$window" s; sleep 0.5

# Two bookmarks, then the pointer at the top edge shows the bar.
xdotool key --window "$window" l space space l; sleep 0.3
xdotool mousemove 640 400; sleep 0.2
xdotool mousemove 640 5
shot bookmark-bar.png

# T: the guide's chapter list over the left of the page.
xdotool mousemove 900 400; sleep 0.2
xdotool key --window "$window" t
xdotool mousemove 1600 1000; sleep 0.5
shot chapter-list.png
xdotool key --window "$window" Escape; sleep 0.3
quit_app
echo "screenshots written to $out_dir"
