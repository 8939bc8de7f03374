# Sourced by the end-to-end tests: a copy of the program folder in a
# temporary folder ($app) and a private Xvfb display, both removed on exit.
# Usage: start_session PROGRAM_DIR
work=
xvfb_pid=
app_pid=
wm_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  # Waited for: a server still shutting down removes its socket late, and
  # would take it from the next test's server that reused the display number.
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

start_session() {
  work=$(mktemp -d)
  cp -r "$1" "$work/Wenlark"
  rm -f "$work/Wenlark/Wenlark.ini"
  app="$work/Wenlark"

  # Xvfb claims a free display itself and names it once it accepts clients:
  # a number picked here from the lock files can be taken meanwhile by a
  # suite running beside this one, or still be held by a server shutting down.
  # Without -noreset the server resets whenever its last client leaves (the
  # probe below, a program that quits), and refuses the next one meanwhile.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
  display=":$(head -n 1 "$work/display")"
  export DISPLAY=$display
  # The number comes a moment before every connection is taken: a client
  # started at once can find the display refusing it.
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $display takes no connection"; exit 1; }
  export QT_QPA_PLATFORM=xcb # the widget tests run offscreen; these need the real window
}

# The value of a key in the program's Wenlark.ini, sections and keys without regard to case.
ini_value() { # section key
  awk -v s="[$1]" -v k="$2" 'BEGIN{IGNORECASE=1} /^\[/{in_s=(tolower($0)==tolower(s)"\r" || tolower($0)==tolower(s))} in_s{split($0,a,"="); if (tolower(a[1])==tolower(k)) {sub(/\r$/,"",a[2]); print a[2]; exit}}' "$app/Wenlark.ini"
}

# The key's stored value once it passes the test (`= 12`, `-gt 0`), waiting
# up to 10 s for the settings writer's thread; else the value it holds then.
ini_await() { # section key operator operand
  local value
  for _ in $(seq 100); do
    value=$(ini_value "$1" "$2")
    if [ "$3" = "=" ]; then [ "$value" = "$4" ] && break; else [ "${value:-0}" "$3" "$4" ] && break; fi
    sleep 0.1
  done
  echo "$value"
}

# The first visible window that `xdotool search` finds with these arguments,
# waiting up to 10 s for it; nothing when none came.
visible_window() { # search arguments, e.g. --name "Wenlark v2.2" or --class wenlark
  local found=
  # Up to 30 s: a start beside a busy build can take over 10 s to map its window.
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

start_app() { # starts $program (default: the program folder's) on $book
  "${program:-$app/wenlark}" "$book" &
  app_pid=$!
  window=$(visible_window --class wenlark)
  [ -n "$window" ] || { echo "the window did not appear"; exit 1; }
  sleep 0.5
  xdotool mousemove --window "$window" 600 400
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

quit_app() {
  xdotool key --window "$window" f 2>/dev/null || true # the window may be gone before the key is released
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "F did not quit the program"; exit 1; fi
  wait "$app_pid" || { echo "the program exited with an error"; exit 1; }
  app_pid=
  # Under a window manager xdotool presses on the focused window through XTEST
  # and dies with the window before the release: F would stay down and
  # quit the next start at once.
  xdotool keyup f 2>/dev/null || true
}

fail() { echo "FAIL: $*"; cat "$app/Wenlark.ini"; exit 1; }

# Polls a shell condition for up to 5 s: on a loaded machine the program may
# store what a key did a little later than a fixed pause allows.
wait_until() { # condition
  for _ in $(seq 50); do
    eval "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# A window manager on the session's display, for the tests where the focus or
# the frame is the window manager's, as users have it.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # A busy machine can take seconds to bring a window manager up.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  cat "$work/openbox.log"
  fail "openbox did not start"
}
