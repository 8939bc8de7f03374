#!/usr/bin/env bash
# A new user's first minutes with the settings panel: the first start, with no
# settings file and no book, comes up in full screen on the book list; End and
# Enter open the guide; the panel is hidden and shown with "S"; the wheel over
# the layout page steps the line spacing; a thumbnail switches the slot; the
# picture list replaces the slot's picture; "F" quits with all of it saved.
# Usage: panel.sh PROGRAM_DIR OUTPUT_DIR
set -euo pipefail
program_dir=$1
out_dir=$2
mkdir -p "$out_dir"

source "$(dirname "$0")/session.sh"
start_session "$program_dir"

guide=$(cd "$app" && ls ./*.txt | head -n 1)
guide=${guide#./}
[ -n "$guide" ] || { echo "the program folder has no guide"; exit 1; }

book=
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
width=$WIDTH
height=$HEIGHT
[ "$width" = 1920 ] && [ "$height" = 1080 ] || fail "the first start is not in full screen: ${width}x$height"
import -display "$display" -window root "$out_dir/e2e-panel-first.png" 2>/dev/null || true

# The panel is centred: 438 x 345, the tabs about 80 pixels wide along its top.
panel_x=$(( (width - 438) / 2 ))
panel_y=$(( (height - 345) / 2 ))
tab() { xdotool mousemove $((panel_x + 40 + 80 * $1)) $((panel_y + 12)) click 1; sleep 0.3; }
page() { xdotool mousemove $((panel_x + 2 + $1)) $((panel_y + 28 + $2)); sleep 0.2; } # a point inside the page

# The list has the focus, and the guide is its last entry.
xdotool key --window "$window" End Return; sleep 0.5
title=$(xdotool getwindowname "$window")
case "$title" in *"${guide%.txt}"*) ;; *) fail "End and Enter did not open the guide: title '$title'" ;; esac
[ "$(ini_value Save LastFile)" = "$guide" ] || fail "LastFile is not the guide"

# Hidden with "S" (which saves), shown again with "S".
xdotool key --window "$window" s; sleep 0.5
[ "$(ini_value Page LineSpacing01)" = 50 ] || fail "hiding the panel did not save the settings"
xdotool key --window "$window" s; sleep 0.5

# The pointer over the free area of the layout page, then one notch away from the user.
tab 3
page 20 300
xdotool click 4; sleep 0.3
xdotool key --window "$window" s; sleep 0.5
[ "$(ini_value Page LineSpacing01)" = 60 ] || fail "the wheel did not step the line spacing by 10"

# Slot 3's thumbnail: third column, first row.
xdotool key --window "$window" s; sleep 0.5
tab 1
page $((229 + 33)) $((37 + 33))
xdotool click 1; sleep 0.5
[ "$(ini_value Style use)" = 3 ] || fail "the thumbnail click did not switch to slot 3"
import -display "$display" -window root "$out_dir/e2e-panel-style3.png" 2>/dev/null || true

# The first picture of the list becomes slot 3's picture file.
cp "$app/Jpg/Style3.jpeg" "$work/style3-before.jpeg"
tab 4
page $((48 + 40)) $((76 + 10))
xdotool click 1; sleep 0.5
cmp -s "$app/Jpg/Style3.jpeg" "$work/style3-before.jpeg" && fail "the picture list did not replace Style3.jpeg"
replaced=
for picture in "$app"/Jpg/*.jpg; do
  cmp -s "$picture" "$app/Jpg/Style3.jpeg" && replaced=$picture
done
[ -n "$replaced" ] || fail "Style3.jpeg is not a copy of a listed picture"

quit_app
[ "$(ini_value Style use)" = 3 ] || fail "use is not 3 after quitting"
[ "$(ini_value Page LineSpacing01)" = 60 ] || fail "slot 1's line spacing was not kept"
[ "$(ini_value Save LastFile)" = "$guide" ] || fail "LastFile is not the guide after quitting"
echo "panel: ok"
