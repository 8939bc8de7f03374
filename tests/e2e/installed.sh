#!/usr/bin/env bash
# An installed copy in a read-only prefix, started by a user with an empty
# home: it comes up with a program folder of its own under the XDG data
# folder, filled from the installed pictures and guide, keeps the place of a
# book there, writes nothing into the prefix, and brings back a style picture
# the user lost instead of refusing to start.
#
# The prefix is made read-only, but root may write into it all the same, so
# the test does not rely on a refused write: it compares a listing of the
# prefix before and after. The program itself tells an installed tree by its
# layout (share/wenlark beside bin), not by whether it could write there.
# Usage: installed.sh BUILD_DIR CMAKE_COMMAND
set -euo pipefail
build_dir=$1
cmake_command=$2
source "$(dirname "$0")/session.sh"
start_session "$build_dir/Wenlark"
trap 'chmod -R u+w "$work" 2>/dev/null || true; cleanup' EXIT

prefix="$work/prefix"
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null
installed=(
  bin/wenlark
  share/wenlark/使用说明.txt
  share/applications/org.wenlark.Wenlark.desktop
  share/metainfo/org.wenlark.Wenlark.metainfo.xml
  share/icons/hicolor/scalable/apps/org.wenlark.Wenlark.svg
  share/icons/hicolor/256x256/apps/org.wenlark.Wenlark.png
)
for n in $(seq 1 12); do installed+=("share/wenlark/Jpg/Style$n.jpeg"); done
for f in "${installed[@]}"; do [ -s "$prefix/$f" ] || { echo "FAIL: not installed: $f"; exit 1; }; done
[ -x "$prefix/bin/wenlark" ] || { echo "FAIL: bin/wenlark is not executable"; exit 1; }
size=$(/usr/bin/identify -format '%wx%h' "$prefix/share/icons/hicolor/256x256/apps/org.wenlark.Wenlark.png")
[ "$size" = 256x256 ] || { echo "FAIL: the PNG icon is $size"; exit 1; }

chmod -R a-w "$prefix"
listing() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(listing)

home="$work/home"
mkdir "$home"
unset XDG_DATA_HOME
export HOME="$home"
program="$prefix/bin/wenlark"
app="$home/.local/share/Wenlark"

book="$work/书.txt"
for i in $(seq 1 600); do echo "　　第${i}段。天下大势，分久必合，合久必分。"; done > "$book"
start_app
[ -f "$app/Wenlark.ini" ] || { echo "FAIL: no Wenlark.ini in $app"; ls -la "$home"; exit 1; }
cmp -s "$app/使用说明.txt" "$prefix/share/wenlark/使用说明.txt" || fail "the guide was not copied"
for n in $(seq 1 12); do
  cmp -s "$app/Jpg/Style$n.jpeg" "$prefix/share/wenlark/Jpg/Style$n.jpeg" || fail "Style$n.jpeg was not copied"
done
for _ in 1 2 3; do xdotool key --window "$window" space; sleep 0.3; done
quit_app
[ "$(ini_value 书.txt Labels0)" -gt 0 ] || fail "the book's place was not stored in $app/Wenlark.ini"
[ "$(ini_value Regist RunCount)" = 1 ] || fail "RunCount"
[ "$(listing)" = "$before" ] || { echo "FAIL: the prefix changed"; diff <(echo "$before") <(listing); exit 1; }

# A lost style picture comes back from the installed set; the guide the user
# deleted stays deleted.
rm "$app/Jpg/Style7.jpeg" "$app/使用说明.txt"
book=
start_app
cmp -s "$app/Jpg/Style7.jpeg" "$prefix/share/wenlark/Jpg/Style7.jpeg" || fail "Style7.jpeg did not come back"
[ ! -e "$app/使用说明.txt" ] || fail "the deleted guide came back"
quit_app
[ "$(ini_value Regist RunCount)" = 2 ] || fail "the second start did not use the same folder"
[ "$(listing)" = "$before" ] || { echo "FAIL: the prefix changed"; diff <(echo "$before") <(listing); exit 1; }
echo "1 passed, 0 failed"
