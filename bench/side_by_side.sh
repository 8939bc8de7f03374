#!/usr/bin/env bash
# Measures Wenlark as a user feels it, side by side with FBReader, on a
# private Xvfb display (1920x1080x24) with openbox for keyboard focus:
#   - launch -> first page of text on screen (the file cache warm after one
#     untimed run), for a 3-line book, a ~1.2 MB and a ~50 MB GBK novel:
#     "first" on a fresh program folder (FBReader: a prepared HOME), and
#     "again", a second start on the same folder or HOME right after the
#     first session ended, as a reader's day has them;
#   - peak memory of each first session and each start again (/usr/bin/time -v);
#   - Page Down -> new page on screen at 800x600, the first 3 turns after
#     opening and TURNS further ones; for both programs also full screen
#     1920x1080 (Wenlark: two columns, with its own WENLARK_TIMING=1 figures
#     beside; FBReader: its window 1920x1080, put in full screen by Return).
# The programs alternate run by run; medians with their spread are printed.
#
# Usage: bench/side_by_side.sh [BUILD_DIR]      (default: build)
#   RUNS=5 TURNS=20 KEEP=1 (keep the work folder) in the environment;
#   SHARED names the shared folder when it is not beside the repository;
#   CASES="three_lines novel_1m" leaves out the 50 MB book; OPEN_LIMIT (in
#   seconds, default 900) bounds a first open, FBReader's of the 50 MB book
#   taking minutes on a loaded machine.
#   Big books: the cases big_100m_gbk, big_100m_utf8, big_500m_gbk and
#   big_500m_utf8 (named in CASES; made only then) are ~100 MB and ~500 MB
#   novels in GBK and UTF-8 that Wenlark opens at a saved line 90% into the
#   book ("first": no cache folder yet; "again": the second start, with it).
#   Wenlark's first session on a big book runs until its background work has
#   ended (its CPU time still for a second, at most 60 s), so that "again" is
#   the start of a book opened before; WORK_DONE=0 ends it after its turns,
#   as for the other cases, and "again" then finishes that work itself.
#   FBreader opens them at their start, as it has no saved place for them.
#   FBREADER_CASES names the cases FBReader runs (default: all but the
#   500 MB ones, which it may not open in the time allowed); FULL=0 leaves
#   out the full-screen case.
#   The work folder (books, program copies, HOMEs) is made by mktemp, so
#   TMPDIR chooses its disk: Wenlark rewrites and syncs Wenlark.ini on every
#   turn, and that costs more on a real disk than on tmpfs.
# Takes about 2 minutes a run plus a minute of warm-up. Raw records go to
# BUILD_DIR/side_by_side_results.tsv, screenshots of each warmed-up first
# page to BUILD_DIR/side_by_side_shots/ (to check what was measured).
# Needs: a built program folder BUILD_DIR/Wenlark, ../shared/tools/xprobe.c
# beside the repository (built here into BUILD_DIR/xprobe), the public-domain
# novels in ../shared/corpus/, and the Debian packages
#   fbreader openbox xvfb xdotool x11-utils sqlite3 time libx11-dev libxext-dev libxtst-dev
#   libxdamage-dev
#
# What each figure is:
#   launch  xprobe's T_TEXT: ms from exec until the text area holds at least
#           half the dark pixels of the settled first page and is at least
#           half light pixels. The text area is the window's client area less
#           the reader's own bars (Wenlark: scale bar; FBReader: toolbar and
#           scroll bar), found in the untimed warm-up run.
#   turn    bench/turn_probe (built here into BUILD_DIR/turn_probe): ms from
#           the XTest Page Down to the X server's first report of drawing in
#           that area after which the area differs (T_FIRST; T_LAST, the last
#           such report before 300 ms of stillness, is printed beside it). The
#           server reports the drawing when it has put it on the screen, so
#           the figure holds neither a polling interval nor a screen grab.
#           PROBE=poll times the turns as earlier runs did, with xprobe key:
#           the first change seen by polling the area, which adds up to one
#           poll and one grab (at full screen about 7 ms each) and keeps a
#           core busy grabbing while the programs draw.
#   in-program  Wenlark's "input to paint" (WENLARK_TIMING=1 is set for all
#           of its runs): key event in its filter -> its paint of the back
#           buffer done, split in operation and paint. The rest of the
#           probe's figure is X event delivery (the X server, Qt's event
#           thread waking the GUI thread), Qt's wait for the X server before
#           it paints into the shared back buffer, and the server copying the
#           frame to the screen.
# FBReader: a private HOME per run, copied from one prepared by the warm-up
# runs: window 800x600 at 0,0, font "AR PL UKai CN" 25, each book's encoding
# set to GBK in its library (books.db) after FBReader detected it (GB2312).
# Wenlark: a fresh copy of BUILD_DIR/Wenlark per run, Wenlark.ini holding
# only the window (800x600 at 0,0, S=3; or no [Wind] for full screen).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
runs=${RUNS:-5}
open_limit=${OPEN_LIMIT:-900}
turns=${TURNS:-20}
first_turns=3
shared=${SHARED:-$repo/../shared}
probe_src="$shared/tools/xprobe.c"
corpus="$shared/corpus"

die() { echo "side_by_side: $*" >&2; exit 1; }
[ -f "$probe_src" ] || die "xprobe.c not found at $probe_src (the shared tools folder beside the repository)"
[ -f "$corpus/hongloumeng_utf8_crlf_paragraphs.txt" ] || die "the corpus is not in $corpus"
[ -x "$build/Wenlark/wenlark" ] || die "no program folder in $build/Wenlark: build first"
for tool in Xvfb openbox FBReader xdotool xwininfo sqlite3 iconv python3 cc; do
  command -v "$tool" >/dev/null || die "$tool is missing (see the packages in this script's header)"
done
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian package time)"

probe="$build/xprobe"
if [ ! -x "$probe" ] || [ "$probe_src" -nt "$probe" ]; then
  cc -O2 -o "$probe" "$probe_src" -lX11 -lXext -lXtst || die "xprobe did not build (libx11-dev libxext-dev libxtst-dev?)"
fi
turn_probe="$build/turn_probe"
if [ ! -x "$turn_probe" ] || [ "$repo/bench/turn_probe.c" -nt "$turn_probe" ]; then
  cc -O2 -o "$turn_probe" "$repo/bench/turn_probe.c" -lX11 -lXext -lXtst -lXdamage ||
    die "turn_probe did not build (libxdamage-dev?)"
fi
turn_timer=("$turn_probe" Next)
[ "${PROBE:-}" = poll ] && turn_timer=("$probe" key Next)

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
cmd=()
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
results="$work/results.tsv"
: >"$results"
log() { echo "[$(date -u +%H:%M:%S)] $*" >&2; }

# --- display and window manager ---
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
mkdir -p "$work/wm-home"
HOME="$work/wm-home" openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

# --- books (GBK) ---
books="$work/books"
mkdir -p "$books"
gbk() { iconv -f UTF-8 -t GBK//TRANSLIT "$1"; }
gbk "$corpus/hongloumeng_utf8_crlf_paragraphs.txt" >"$books/hlm.gbk"
gbk "$corpus/xiyouji_pg23962_utf8_hardwrap35.txt" >"$books/xyj.gbk"
grep -a -v '^[[:space:]]*$' "$books/hlm.gbk" | sed -n '2,4p' >"$books/three_lines.txt"
head -c 1200000 "$books/hlm.gbk" | LC_ALL=C sed '$d' >"$books/novel_1m.txt"
: >"$books/novel_50m.txt"
while [ "$(stat -c %s "$books/novel_50m.txt")" -lt 50000000 ]; do
  cat "$books/hlm.gbk" "$books/xyj.gbk" >>"$books/novel_50m.txt"
done
# Big books only when asked for: the 500 MB ones take a while to write.
# Each is stored with its reading line 90% into it, counted as Wenlark counts
# lines (every LF; these books have no lone CR).
declare -A saved_line
for case in ${CASES:-}; do
  case $case in
    big_*_gbk | big_*_utf8)
      megabytes=${case#big_}
      megabytes=${megabytes%%m_*}
      if [ "${case##*_}" = gbk ]; then parts=("$books/hlm.gbk" "$books/xyj.gbk"); else
        parts=("$corpus/hongloumeng_utf8_crlf_paragraphs.txt" "$corpus/xiyouji_pg23962_utf8_hardwrap35.txt")
      fi
      : >"$books/$case.txt"
      while [ "$(stat -c %s "$books/$case.txt")" -lt $((megabytes * 1000000)) ]; do
        cat "${parts[@]}" >>"$books/$case.txt"
      done
      saved_line[$case]=$(($(wc -l <"$books/$case.txt") * 9 / 10))
      ;;
  esac
done
rm "$books/hlm.gbk" "$books/xyj.gbk"
for b in "$books"/*.txt; do log "book $(basename "$b" .txt): $(stat -c %s "$b") bytes"; done

# --- one program session ---
# Prepares a fresh folder or HOME for $prog in $case and prints the command.
prepare() { # prog case dir
  local prog=$1 case=$2 dir=$3
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$prog" = wenlark ]; then
    cp -r "$build/Wenlark" "$dir/Wenlark"
    rm -f "$dir/Wenlark/Wenlark.ini"
    if [ "$case" = full ]; then
      : >"$dir/Wenlark/Wenlark.ini" # no remembered window: full screen
    else
      printf '[Wind]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\nS=3\r\n' >"$dir/Wenlark/Wenlark.ini"
    fi
    if [ -n "${saved_line[$case]:-}" ]; then
      printf '[%s.txt]\r\nLabels0=%s\r\n' "$case" "${saved_line[$case]}" >>"$dir/Wenlark/Wenlark.ini"
    fi
  else
    cp -r "$work/fbreader-home" "$dir/home"
    if [ "$case" = full ]; then
      sed -i 's/name="Width" value="800"/name="Width" value="1920"/; s/name="Height" value="600"/name="Height" value="1080"/' \
        "$dir/home/.FBReader/config.changes"
    fi
  fi
}
# FBReader's full screen is a key of its own, pressed once its window shows.
enter_full_screen() { # prog case
  if [ "$1" = fbreader ] && [ "$2" = full ]; then
    xdotool key Return
    sleep 1.5
  fi
}
command_for() { # prog dir book; sets cmd
  if [ "$1" = wenlark ]; then
    cmd=(env WENLARK_TIMING=1 "$2/Wenlark/wenlark" "$3")
  else
    cmd=(env HOME="$2/home" FBReader "$3")
  fi
}

# The visible top-level window of a process, by its pid; a loaded machine
# can take many seconds to show it.
window_of() { # pid
  local win=
  for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | while read -r w; do
      width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/{print $2}')
      [ "${width:-0}" -ge 700 ] && echo "$w"
    done 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  echo "$win"
}

# The text area of a window: "X Y W H" on the screen.
text_area() { # prog window
  xwininfo -id "$2" | awk -v prog="$1" '
    /Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
    END{ if (prog=="wenlark") print x+10, y+40, w-20, h-50; else print x+10, y+72, w-40, h-80 }'
}

stop_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true # reaps it when it is this shell's child
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && kill -9 "$app_pid" 2>/dev/null || true
  app_pid=
  # the wrapper (/usr/bin/time) writes its report when the program is gone
  for _ in $(seq 50); do [ -z "${1:-}" ] || [ -s "$1" ] && break; sleep 0.1; done
  sleep 0.3
}

# Starts $prog on a book in a fresh folder or HOME and waits until its text
# area holds at least MIN_DARK dark pixels and stays still for a second.
# Sets app_pid, area and the last stat's dark, light, total.
open_and_settle() { # prog case book min_dark
  local prog=$1 case=$2 book=$3 min_dark=$4 dir="$work/warm-$1-$2"
  prepare "$prog" "$case" "$dir"
  xdotool mousemove 1919 1079
  command_for "$prog" "$dir" "$book"
  "${cmd[@]}" >"$dir.out" 2>&1 &
  app_pid=$!
  local win
  win=$(window_of "$app_pid")
  [ -n "$win" ] || { stop_app; die "$prog: no window for $book: $(tail -n 5 "$dir.out")"; }
  sleep 1
  enter_full_screen "$prog" "$case"
  area=$(text_area "$prog" "$win")
  local prev='' now stat_line
  dark=0 light=0 total=1
  for _ in $(seq "$open_limit"); do
    # shellcheck disable=SC2086
    stat_line=$("$probe" stat $area)
    read -r dark light total < <(echo "$stat_line" | sed 's/dark=\([0-9]*\) light=\([0-9]*\) total=\([0-9]*\).*/\1 \2 \3/')
    now=${stat_line##*hash=}
    now=${now%% *}
    [ "$now" = "$prev" ] && [ "$dark" -ge "$min_dark" ] && return 0
    prev=$now
    sleep 1
  done
  stop_app
  die "$prog $case: no still page of text within $open_limit s"
}

# Untimed first run: warms the file cache and finds the text area and the
# settled page's dark pixel count. FBReader opens each book once before, to
# enter it in its library, where its encoding is then set to GBK (FBReader
# guesses GB2312, or worse for the 3-line book).
warm_up() { # prog case book
  local prog=$1 case=$2 book=$3 dir="$work/warm-$1-$2"
  if [ "$prog" = fbreader ] && [ "$case" != full ]; then # full screen reads the 1.2 MB book's entry
    open_and_settle "$prog" "$case" "$book" 0
    stop_app
    sqlite3 "$dir/home/.FBReader/books.db" "UPDATE Books SET encoding='GBK';"
    rm -rf "$work/fbreader-home"
    cp -r "$dir/home" "$work/fbreader-home"
  fi
  open_and_settle "$prog" "$case" "$book" 2000
  if command -v import >/dev/null; then # to check by eye what was measured
    mkdir -p "$build/side_by_side_shots"
    import -window root "$build/side_by_side_shots/$prog-$case.png" 2>/dev/null || true
  fi
  [ $((light * 2)) -ge "$total" ] || log "warning: $prog $case: the text area is not mostly light; launch times will time out"
  echo "$area $((dark / 2))"
  stop_app
}

# Page Down presses; writes turn records. Wenlark's own timing is paired
# with each press by the line count of its log.
turn_pages() { # prog case run count first_index errlog area...
  local prog=$1 case=$2 run=$3 count=$4 index=$5 errlog=$6
  shift 6
  local i out before after timing
  for ((i = 0; i < count; i++)); do
    before=$(grep -c 'wenlark timing' "$errlog" 2>/dev/null || true)
    out=$("${turn_timer[@]}" "$@" 3000 300)
    sleep 0.05
    after=$(grep -c 'wenlark timing' "$errlog" 2>/dev/null || true)
    timing="- - -"
    if [ "$prog" = wenlark ] && [ "$after" -eq $((before + 1)) ]; then
      timing=$(grep 'wenlark timing' "$errlog" | tail -n 1 |
        sed 's/.*paint \([0-9.]*\) ms (operation \([0-9.]*\) ms, paint \([0-9.]*\) ms)/\1 \2 \3/')
    fi
    read -r _ _ _ t_first _ t_last _ _ <<<"$out"
    printf 'turn\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$prog" "$case" "$run" $((index + i)) "$t_first" "$t_last" \
      "$(echo "$timing" | tr ' ' '\t')" >>"$results"
    sleep 0.1
  done
}

# Waits until a program's CPU time stands still for a second, at most 60 s.
await_idle() { # pid
  local before after
  after=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0)
  for _ in $(seq 60); do
    before=$after
    sleep 1
    after=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0)
    [ "$after" = "$before" ] && return 0
  done
}

# One timed session: launch, the first turns (and more on the 1.2 MB book),
# then quit and read the peak memory.
session() { # prog case book run area(4) dark_min
  local prog=$1 case=$2 book=$3 run=$4 x=$5 y=$6 w=$7 h=$8 dark_min=$9
  local dir="$work/run-$run-$prog-$case" errlog="$work/run.err" timelog="$work/run.time"
  prepare "$prog" "$case" "$dir"
  rm -f "$errlog" "$timelog"
  xdotool mousemove 1919 1079
  local out="$work/launch.out"
  command_for "$prog" "$dir" "$book"
  "$probe" launch "$x" "$y" "$w" "$h" $((open_limit * 1000)) 1000 "$dark_min" -- \
    /usr/bin/time -v -o "$timelog" "${cmd[@]}" >"$out" 2>"$errlog"
  app_pid=$(pgrep -P "$(awk '/^PID/{print $2}' "$out")" || true) # the program under time
  [ -n "$app_pid" ] || die "$prog $case: the program ended during its launch ($(tail -n 3 "$errlog"))"
  local t_text t_final
  t_text=$(awk '/^T_TEXT/{print $2}' "$out")
  t_final=$(awk '/^T_FINAL/{print $2}' "$out")
  grep -q TIMEOUT "$out" && t_text=-1
  printf 'launch\t%s\t%s\t%s\t%s\t%s\n' "$prog" "$case" "$run" "$t_text" "$t_final" >>"$results"
  if [ "$case" = full ] && [ "$prog" = fbreader ]; then
    sleep 1
    enter_full_screen "$prog" "$case"
  fi
  if [ "$case" != three_lines ]; then
    turn_pages "$prog" "$case" "$run" "$first_turns" 1 "$errlog" "$x" "$y" "$w" "$h"
    if [ "$case" = novel_1m ] || [ "$case" = full ]; then
      turn_pages "$prog" "$case" "$run" "$turns" $((first_turns + 1)) "$errlog" "$x" "$y" "$w" "$h"
    fi
  fi
  if [ "$prog" = wenlark ] && [[ $case == big_* ]] && [ "${WORK_DONE:-1}" = 1 ]; then
    await_idle "$app_pid"
  fi
  stop_app "$timelog"
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/{print $2}' "$timelog" 2>/dev/null || true)
  printf 'rss\t%s\t%s\t%s\t%s\n' "$prog" "$case" "$run" "${rss:--1}" >>"$results"
  local t_again=- rss_again=
  if [ "$case" != full ]; then # a second start on the same folder or HOME
    sleep 0.3
    rm -f "$timelog"
    "$probe" launch "$x" "$y" "$w" "$h" $((open_limit * 1000)) 1000 "$dark_min" -- \
      /usr/bin/time -v -o "$timelog" "${cmd[@]}" >"$out" 2>"$errlog"
    app_pid=$(pgrep -P "$(awk '/^PID/{print $2}' "$out")" || true)
    t_again=$(awk '/^T_TEXT/{print $2}' "$out")
    grep -q TIMEOUT "$out" && t_again=-1
    printf 'again\t%s\t%s\t%s\t%s\t%s\n' "$prog" "$case" "$run" "$t_again" "$(awk '/^T_FINAL/{print $2}' "$out")" >>"$results"
    stop_app "$timelog"
    rss_again=$(awk -F': ' '/Maximum resident set size/{print $2}' "$timelog" 2>/dev/null || true)
    printf 'rss_again\t%s\t%s\t%s\t%s\n' "$prog" "$case" "$run" "${rss_again:--1}" >>"$results"
  fi
  rm -rf "$dir"
  log "$prog $case run $run: text at $t_text ms (again $t_again ms), peak ${rss:-?} kB (again ${rss_again:-?} kB)"
}

# --- FBReader's prepared HOME ---
mkdir -p "$work/fbreader-home/.FBReader"
cat >"$work/fbreader-home/.FBReader/config.changes" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<config>
  <group name="Style">
    <option name="Base:fontFamily" value="AR PL UKai CN" category="ui"/>
    <option name="Base:fontSize" value="25" category="ui"/>
  </group>
  <group name="Options">
    <option name="XPosition" value="0" category="ui"/>
    <option name="YPosition" value="0" category="ui"/>
    <option name="Width" value="800" category="ui"/>
    <option name="Height" value="600" category="ui"/>
  </group>
</config>
EOF

log "load: $(uptime)"
declare -A params
cases=${CASES:-three_lines novel_1m novel_50m}
fbreader_cases=${FBREADER_CASES:-$(echo "$cases" | tr ' ' '\n' | grep -v '^big_500m' | tr '\n' ' ')}
full=${FULL:-1}
runs_case() { # prog case
  [ "$1" = wenlark ] || [[ " $fbreader_cases " == *" $2 "* ]]
}
for case in $cases; do
  for prog in wenlark fbreader; do
    runs_case "$prog" "$case" || continue
    params[$prog.$case]=$(warm_up "$prog" "$case" "$books/$case.txt")
    log "warm-up $prog $case: area and dark minimum ${params[$prog.$case]}"
  done
done
if [ "$full" = 1 ]; then
  for prog in wenlark fbreader; do
    params[$prog.full]=$(warm_up "$prog" full "$books/novel_1m.txt")
    log "warm-up $prog full: ${params[$prog.full]}"
  done
fi

for ((run = 1; run <= runs; run++)); do
  order="wenlark fbreader"
  [ $((run % 2)) -eq 0 ] && order="fbreader wenlark"
  for case in $cases; do
    for prog in $order; do
      runs_case "$prog" "$case" || continue
      # shellcheck disable=SC2086
      session "$prog" "$case" "$books/$case.txt" "$run" ${params[$prog.$case]}
    done
  done
  [ "$full" = 1 ] || continue
  for prog in $order; do
    # shellcheck disable=SC2086
    session "$prog" full "$books/novel_1m.txt" "$run" ${params[$prog.full]}
  done
done
log "load: $(uptime)"
cp "$results" "$build/side_by_side_results.tsv"

python3 - "$results" "$probe" <<'EOF'
import statistics, sys
from collections import defaultdict

rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
def num(v):
    try:
        f = float(v)
        return f if f >= 0 else None
    except ValueError:
        return None
def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]
def spread(values, unit="", digits=0):
    if not values:
        return "n/a"
    f = lambda v: f"{v:.{digits}f}"
    return f"{f(statistics.median(values))}{unit} [{f(min(values))}–{f(max(values))}] n={len(values)}"

launch, again, rss, rss_again = defaultdict(list), defaultdict(list), defaultdict(list), defaultdict(list)
turn = defaultdict(lambda: defaultdict(list))
for r in rows:
    if r[0] == "launch" and num(r[4]) is not None:
        launch[(r[1], r[2])].append(num(r[4]))
    elif r[0] == "again" and num(r[4]) is not None:
        again[(r[1], r[2])].append(num(r[4]))
    elif r[0] == "rss" and num(r[4]) is not None:
        rss[(r[1], r[2])].append(num(r[4]) / 1024)
    elif r[0] == "rss_again" and num(r[4]) is not None:
        rss_again[(r[1], r[2])].append(num(r[4]) / 1024)
    elif r[0] == "turn":
        first = int(r[4]) <= 3
        key = (r[1], r[2], "first 3" if first else "steady")
        for name, col in (("probe", 5), ("probe_last", 6), ("inprog", 7), ("op", 8), ("paint", 9)):
            v = num(r[col]) if len(r) > col else None
            if v is not None:
                turn[key][name].append(v)
        if first:
            turn[(r[1], r[2], f"turn {r[4]}")]["probe"].append(num(r[5]) or 0)
            if len(r) > 7 and num(r[7]) is not None:
                turn[(r[1], r[2], f"turn {r[4]}")]["inprog"].append(num(r[7]))

def ratio(a, b):
    return f"{statistics.median(a) / statistics.median(b):.2f}" if a and b else "n/a"
print("\nLaunch -> text on screen, ms: median [min–max over runs]; ratio of the medians Wenlark / FBReader")
print(f"{'book':<14}{'start':<7}{'Wenlark':<32}{'FBReader':<32}{'ratio':>6}")
cases = list(dict.fromkeys(r[2] for r in rows if r[0] in ("launch", "again", "rss")))
for case in cases:
    for name, table in (("first", launch), ("again", again)):
        w, f = table.get(("wenlark", case), []), table.get(("fbreader", case), [])
        if case == "full":
            f = []  # FBReader's launch there is of a window, full screen only after it
        if w or f:
            print(f"{case:<14}{name:<7}{spread(w):<32}{spread(f):<32}{ratio(w, f):>6}")
print("\nPeak memory (maximum resident set), MiB: median [min–max]; first: the whole first session, again: the start again")
print(f"{'book':<14}{'start':<7}{'Wenlark':<32}{'FBReader':<32}")
for case in cases:
    for name, table in (("first", rss), ("again", rss_again)):
        if (("wenlark", case) in table) or (("fbreader", case) in table):
            print(f"{case:<14}{name:<7}{spread(table[('wenlark', case)], digits=1):<32}"
                  f"{spread(table[('fbreader', case)], digits=1):<32}")
print("\nPage Down -> new page, ms (probe: first change of the text area, last: its last change;"
      " Wenlark's own: input to paint)")
print(f"{'program':<10}{'case':<12}{'turns':<9}{'n':>4}{'median':>8}{'p90':>8}{'min':>7}{'max':>8}{'last':>8}   {'own median':>10}{'own p90':>8} {'op/paint median':>16}")
for key in sorted(turn, key=lambda k: (k[1], k[0], k[2])):
    d = turn[key]
    p = [v for v in d["probe"] if v]
    if not p:
        continue
    own = d.get("inprog", [])
    own_s = f"{statistics.median(own):>10.1f}{pct(own, 90):>8.1f}" if own else f"{'':>10}{'':>8}"
    split = ""
    if d.get("op") and d.get("paint"):
        split = f"{statistics.median(d['op']):>7.1f} / {statistics.median(d['paint']):.1f}"
    last = [v for v in d.get("probe_last", []) if v]
    last_s = f"{statistics.median(last):>8.1f}" if last else f"{'':>8}"
    print(f"{key[0]:<10}{key[1]:<12}{key[2]:<9}{len(p):>4}{statistics.median(p):>8.1f}{pct(p, 90):>8.1f}"
          f"{min(p):>7.1f}{max(p):>8.1f}{last_s}   {own_s} {split:>16}")
EOF
echo "turns timed by: ${turn_timer[0]##*/}"
echo "probe grab of 800x600 / 1920x1080 (ms per poll):" \
  "$("$probe" stat 0 0 800 600 | sed 's/.*grab_ms=//')" / "$("$probe" stat 0 0 1920 1080 | sed 's/.*grab_ms=//')"
echo "raw results: $build/side_by_side_results.tsv"
